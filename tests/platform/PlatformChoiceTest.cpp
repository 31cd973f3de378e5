#include "platform/PlatformChoice.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An environment variable set or taken away while it lives, then as it was.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name), was_(qgetenv(name)), set_(qEnvironmentVariableIsSet(name))
    {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    ~Variable()
    {
        if (set_) qputenv(name_, was_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray was_;
    bool set_;
};

// What the console asks Qt for, by what the user chose and which servers are named.
TEST(PlatformChoice, X11WhereAnXServerIsNamedUnlessTheUserChose)
{
    struct Case {
        const char* chosen;
        const char* display;
        const char* wayland;
        const char* asked;
    };
    const Case cases[] = {
        {"", ":0", "", "xcb"},
        {"", ":0", "wayland-0", "xcb;wayland"},
        {"", "", "wayland-0", "wayland"},
        {"", "", "", ""},
        {"wayland", ":0", "wayland-0", ""},
        {"offscreen", ":0", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen '" << c.chosen << "', DISPLAY '" << c.display << "', WAYLAND_DISPLAY '" << c.wayland << "'");
        EXPECT_EQ(platformToRunOn(c.chosen, c.display, c.wayland), QByteArray(c.asked));
    }
}

// The choice goes to Qt before the program's own arguments, which it leaves as they were.
TEST(PlatformChoice, TheChoiceComesBeforeTheProgramsArguments)
{
    const Variable chosen("QT_QPA_PLATFORM", nullptr), display("DISPLAY", ":0"), wayland("WAYLAND_DISPLAY", nullptr);
    char program[] = "zan-console", option[] = "-platform", wanted[] = "wayland";
    char* argv[] = {program, option, wanted, nullptr};
    PlatformArguments arguments(3, argv);
    const std::vector<char*>& entries = arguments.entries();
    ASSERT_EQ(entries.size(), size_t(arguments.argc()) + 1);
    ASSERT_EQ(arguments.argv(), entries.data());
    EXPECT_EQ(entries.back(), nullptr);
    const std::vector<std::string> seen(entries.begin(), entries.end() - 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"zan-console", "-platform", "xcb", "-platform", "wayland"}));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

    // Started with no arguments at all, not even its name: nothing to put the choice after.
    char* none[] = {nullptr};
    PlatformArguments bare(0, none);
    EXPECT_EQ(bare.argc(), 0);
    EXPECT_EQ(bare.entries(), std::vector<char*>{nullptr});
}

// The program's own path, in processes of their own: with an X server and a Wayland compositor
// both named it runs on X11; on Wayland when the environment or the command line says so, or
// when the compositor is all there is. A program it starts (the desktop's opener, here one that
// writes down what it was given) gets the environment the console was started with.
TEST(PlatformChoice, TheProgramRunsOnX11WhereThereIsOne)
{
    const QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    if (session.value(QStringLiteral("DISPLAY")).isEmpty() || session.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        GTEST_SKIP() << "needs an X server and a Wayland compositor, as weston with XWayland gives";
    QTemporaryDir bin;
    const QString file = bin.filePath(QStringLiteral("ZAN_Record2024-05-06.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s' \"${QT_QPA_PLATFORM-unset}\" > \"$1.part\" && mv \"$1.part\" \"$1.seen\"\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct Case {
        const char* how;
        const char* unset;     // a variable taken out of the session's environment
        const char* platform;  // QT_QPA_PLATFORM, if any
        QStringList arguments;
        const char* runsOn;
        const char* childSees;  // its QT_QPA_PLATFORM
    };
    const Case cases[] = {
        {"both named", nullptr, nullptr, {}, "xcb", "unset"},
        {"Wayland chosen", nullptr, "wayland", {}, "wayland", "wayland"},
        {"Wayland asked for by argument", nullptr, nullptr, {QStringLiteral("-platform"), QStringLiteral("wayland")}, "wayland", "unset"},
        {"Wayland alone", "DISPLAY", nullptr, {}, "wayland", "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(file + QStringLiteral(".seen"));
        QProcessEnvironment env = session;
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (c.unset) env.remove(QLatin1String(c.unset));
        if (c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + session.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZAN_TEST_OPEN"), file);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--report-platform")} + c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QList<QByteArray> lines = program.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].toStdString(), c.runsOn);
        EXPECT_EQ(lines[1].toStdString(), c.childSees);
    }
}

}  // namespace
