#include "support/Screens.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Without the fonts a run asked for by name, every test of that run is skipped, with the reason
// (without the default ones the fonts test fails).
class FontsMissing : public ::testing::Environment {
public:
    explicit FontsMissing(QString why) : why_(std::move(why)) {}
    void SetUp() override { GTEST_SKIP() << why_.toStdString(); }

private:
    QString why_;
};

}  // namespace

int main(int argc, char** argv)
{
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
    const QString chinese = chosenTestFonts().chinese;
    if (chosenTestFonts().asked && !QFontDatabase::hasFamily(chinese))
        ::testing::AddGlobalTestEnvironment(new FontsMissing(
            chinese + QStringLiteral(" is not installed: ./scripts/deps.sh installs it (--fonts=") +
            QString::fromLatin1(chosenTestFonts().name) + QLatin1Char(')')));
    return RUN_ALL_TESTS();
}
