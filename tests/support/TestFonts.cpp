/*
 * Picks one entry of a fixed font table from the command line and points fontconfig at its file;
 * the choice then stays readable for the run.
 */
#include "support/TestFonts.h"

#include <QFile>
#include <cstring>

namespace {

const TestFonts kFonts[] = {
    {"wenquanyi", QStringLiteral("WenQuanYi Micro Hei")},
    {"noto-sans-cjk", QStringLiteral("Noto Sans CJK SC")},
};
const TestFonts* chosen = &kFonts[0];
bool named = false;

}  // namespace

bool chooseTestFonts(int& argc, char** argv, QString& why)
{
    static const char kFlag[] = "--fonts=";
    QByteArray name = chosen->name;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // sizeof counts the closing NUL, so the prefix compared is 8 characters long; of several
        // such flags the last wins.
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
            name = argv[i] + sizeof kFlag - 1;
            named = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    const QString file = QStringLiteral(ZAN_TEST_FONTS_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".conf");
    const TestFonts* found = nullptr;
    for (const TestFonts& f : kFonts)
        if (f.name == name) found = &f;
    // A refused name leaves chosen and FONTCONFIG_FILE as they were, though the flag is already
    // out of argv.
    if (!found || !QFile::exists(file)) {
        why = QStringLiteral("--fonts=%1: no such fonts file %2").arg(QString::fromLatin1(name), file);
        return false;
    }
    chosen = found;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
    return true;
}

const TestFonts& chosenTestFonts() { return *chosen; }

bool testFontsNamed() { return named; }
