#include "platform/Clock.h"
#include "reader/console/ReaderMain.h"
#include "reader/magnetic/MagCardPage.h"
#include "support/RecordingUi.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records boxes and answers the file dialog as RecordingUi does, but shows the chosen file as
// the console does: with the desktop's own opener, found on PATH.
class DesktopOpenerUi : public RecordingUi {
public:
    bool openInEditor(const QString& path, int* errorNumber, QString* errorText) override
    {
        return desktop_.openInEditor(path, errorNumber, errorText);
    }

private:
    QtUi desktop_;
};

struct OpenButton {
    const char* button;  // on the reader console or its magnetic page
    const char* base;
};
void PrintTo(const OpenButton& b, std::ostream* os) { *os << b.button; }

// A console whose PATH holds only a folder of the test's own, with or without an opener.
class DesktopOpenerTest : public ::testing::TestWithParam<OpenButton> {
protected:
    void SetUp() override
    {
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toLocal8Bit());
        ui_.folder = folder_.path();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
        main_ = std::make_unique<ReaderMain>(ui_, clock_, [](int) { return std::unique_ptr<SerialDevice>(); });
    }
    void TearDown() override
    {
        main_.reset();
        qputenv("PATH", savedPath_);
    }

    // A file of the button's kind, chosen in the open dialog, then the button pressed.
    QString press(const QString& name)
    {
        const QString file = folder_.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("这个文件是ZAN-TOQ\r\n");
        f.close();
        ui_.fileAnswers.push_back(file);
        main_->findChild<QPushButton*>(QLatin1String(GetParam().button))->click();
        return file;
    }

    QTemporaryDir folder_, bin_;
    ManualClock clock_;
    DesktopOpenerUi ui_;
    std::unique_ptr<ReaderMain> main_;

private:
    QByteArray savedPath_;
};

TEST_P(DesktopOpenerTest, MissingOpenerIsNamedInTheErrorBox)
{
    press(QLatin1String(GetParam().base) + QStringLiteral("2024-05-06.txt"));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("打开文件时错误: 53 File not found: xdg-open"));
    EXPECT_EQ(ui_.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(ui_.boxes[0].title, QStringLiteral("警告"));
}

TEST_P(DesktopOpenerTest, OpenerGetsThePathAsItsOneArgument)
{
    // An opener that writes down what it was given, as many arguments as it got.
    const QString seen = bin_.filePath(QStringLiteral("seen"));
    QFile opener(bin_.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'\n").arg(seen).toLocal8Bit());
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Blanks, quotes and a dollar sign would split or change the name on a shell's way.
    const QString file = press(QLatin1String(GetParam().base) + QStringLiteral(" 2024-05-06 'a' \"b\" $HOME;x.txt"));
    EXPECT_TRUE(ui_.boxes.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(seen); }, 10000));
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), QStringLiteral("1\n") + file + QLatin1Char('\n'));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DesktopOpenerTest, ::testing::Values(
    OpenButton{"OpenRecFileBtn", "ZAN_Record"},
    OpenButton{"OpenMagFileBtn", "MagAuto"}));

}  // namespace
