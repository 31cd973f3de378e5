#include "platform/PlatformChoice.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// What the console asks Qt for, by who chose and which servers are named.
TEST(PlatformChoice, X11WhereAnXServerIsNamedUnlessTheUserChose)
{
    struct Case {
        const char* chosen;
        bool byArgument;
        const char* display;
        const char* wayland;
        const char* asked;
    };
    const Case cases[] = {
        {"", false, ":0", "", "xcb"},
        {"", false, ":0", "wayland-0", "xcb;wayland"},
        {"", false, "", "wayland-0", "wayland"},
        {"", false, "", "", ""},
        {"wayland", false, ":0", "wayland-0", ""},
        {"offscreen", false, ":0", "", ""},
        {"", true, ":0", "wayland-0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen '" << c.chosen << "' by argument " << c.byArgument << ", DISPLAY '" << c.display
                                        << "', WAYLAND_DISPLAY '" << c.wayland << "'");
        EXPECT_EQ(platformToRunOn(c.chosen, c.byArgument, c.display, c.wayland), QByteArray(c.asked));
    }
}

// The program's own path, in processes of their own: with an X server and a Wayland compositor
// both named it runs on X11; on Wayland when the environment or the command line says so, or
// when the compositor is all there is.
TEST(PlatformChoice, TheProgramRunsOnX11WhereThereIsOne)
{
    const QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    if (session.value(QStringLiteral("DISPLAY")).isEmpty() || session.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        GTEST_SKIP() << "needs an X server and a Wayland compositor, as weston with XWayland gives";
    struct Case {
        const char* how;
        const char* unset;     // a variable taken out of the session's environment
        const char* platform;  // QT_QPA_PLATFORM, if any
        QStringList arguments;
        const char* runsOn;
    };
    const Case cases[] = {
        {"both named", nullptr, nullptr, {}, "xcb"},
        {"Wayland chosen", nullptr, "wayland", {}, "wayland"},
        {"Wayland asked for by argument", nullptr, nullptr, {QStringLiteral("-platform"), QStringLiteral("wayland")}, "wayland"},
        {"Wayland alone", "DISPLAY", nullptr, {}, "wayland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QProcessEnvironment env = session;
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (c.unset) env.remove(QLatin1String(c.unset));
        if (c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--report-platform")} + c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.readAllStandardOutput().trimmed().toStdString(), c.runsOn);
    }
}

}  // namespace
