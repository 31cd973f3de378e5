#pragma once
#include <QByteArray>
#include <vector>

// The window system the consoles run on where the user chose none in QT_QPA_PLATFORM: X11
// wherever an X server is named, XWayland in a Wayland session included, since only there may a
// program place its windows, with Wayland to fall back on should that server not answer; Wayland
// where it is the only one. Empty: the user's choice, or Qt's own where neither is named.
QByteArray platformToRunOn(const QByteArray& chosen, const QByteArray& display, const QByteArray& waylandDisplay);

// The program's arguments for QApplication, with that choice as a -platform argument before the
// user's own: Qt takes the last one it is given, so a -platform on the command line still wins.
// The choice stays the program's own: nothing of it goes into the environment that the programs
// it starts inherit. Keep it alive as long as the application, which keeps its argv.
class PlatformArguments {
public:
    PlatformArguments(int argc, char** argv);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }
    // What argv points to: argc entries and the null that ends them.
    const std::vector<char*>& entries() const { return argv_; }

private:
    QByteArray option_ = "-platform", platform_;
    std::vector<char*> argv_;
    int argc_ = 0;
};
