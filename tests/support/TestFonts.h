#pragma once
#include <QByteArray>
#include <QString>

// The fonts the tests lay the windows out with, chosen by a fontconfig file of the tests' own
// (tests/support/fonts/NAME.conf) so that the result does not depend on what else the machine
// has: --fonts=wenquanyi (the default) or --fonts=noto-sans-cjk on the test binary's command line.
struct TestFonts {
    QByteArray name;  // the name of the file, less ".conf"
    QString chinese;  // the family that draws the Chinese captions
};

// Takes --fonts=NAME off the command line and puts that file in FONTCONFIG_FILE: call before
// the application exists. False, with the reason, for a name without a file.
bool chooseTestFonts(int& argc, char** argv, QString& why);

// The fonts chosen for this run.
const TestFonts& chosenTestFonts();
// True when the command line named them, rather than leaving the default.
bool testFontsNamed();
