#include "platform/PlatformChoice.h"
#include "platform/Ui.h"
#include "support/Screens.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The window system chosen as the console chooses it, for the test of that choice: it runs
    // this binary so and reads the platform Qt started on, then what a program the console starts
    // sees of the choice (the file in ZAN_TEST_OPEN shown with the desktop's opener, which the
    // test makes one that writes its QT_QPA_PLATFORM down beside the file).
    if (argc > 1 && !std::strcmp(argv[1], "--report-platform")) {
        PlatformArguments arguments(argc, argv);
        QApplication app(arguments.argc(), arguments.argv());
        std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
        const QString file = qEnvironmentVariable("ZAN_TEST_OPEN");
        if (file.isEmpty()) return 0;
        QtUi desktop;
        int number = 0;
        QString text;
        if (!desktop.openInEditor(file, &number, &text)) {
            std::printf("not opened: %d %s\n", number, qPrintable(text));
            return 1;
        }
        QFile seen(file + QStringLiteral(".seen"));
        if (!QTest::qWaitFor([&] { return seen.exists(); }, 20000) || !seen.open(QIODevice::ReadOnly)) return 1;
        std::printf("%s\n", seen.readAll().constData());
        return 0;
    }
    // Discovery runs this binary without the test's environment: choose the offscreen
    // platform here, before the application exists, with the screens the tests expect.
    QTemporaryFile screens;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(offscreenScreens());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QString why;
    if (!chooseTestFonts(argc, argv, why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Without the fonts a run asked for by name, that run is skipped, with the reason, as CTest
    // and the X-server wrapper read it (without the default ones the fonts test fails).
    const QString chinese = chosenTestFonts().chinese;
    if (testFontsNamed() && !QFontDatabase::hasFamily(chinese) && !GTEST_FLAG_GET(list_tests)) {
        std::printf("[  SKIPPED ] %s is not installed: ./scripts/deps.sh installs it (--fonts=%s)\n", qPrintable(chinese),
                    chosenTestFonts().name.constData());
        return 0;
    }
    return RUN_ALL_TESTS();
}
