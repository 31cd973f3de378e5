/*
 * Checks how the console records its monitor text to a dated file and how it reopens such files.
 * Ticking the box starts a recording: the file is named after the clock's day and gets a header
 * with the model, then the monitor text of each exchange. The tests compare the file byte for byte
 * with headers and the blocks that exchange() returned, in order. Starting needs an open port and
 * a writable folder; otherwise the box unticks itself.
 */
#include "reader/console/MonitorPage.h"
#include "reader/console/RecordFile.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class RecordFileTest : public ReaderFixture {
protected:
    // The date is the day the fixture's clock starts on; a test that moves the clock has to build
    // its own path.
    QString todayPath() const { return QDir(folder.path()).filePath(QStringLiteral("ZAN_Record2026-12-15.txt")); }
    // A file that cannot be opened gives "<missing>", so it does not compare equal to an empty
    // one.
    QByteArray content(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray header(const QString& model) const { return recordHeader(model).toUtf8(); }
    // One exchange through the command line; returns the monitor text it left.
    QByteArray exchange()
    {
        // The monitor is read right after the exchange, before another one can change it. The CRLF
        // added below is the one that ends each block in the file.
        main->monitorPage->ExuteCommandBtn->click();
        return (main->monitorText() + QStringLiteral("\r\n")).toUtf8();
    }
    QCheckBox* box() { return main->CheckRecordToFile; }
    QString caption() { return main->SaveToFileNameLabel->text(); }
};

TEST_F(RecordFileTest, HeaderNamesTheModel)
{
    EXPECT_EQ(recordHeader(QStringLiteral("ZAN-TOQ")),
              QStringLiteral("这个文件是ZAN-TOQ要求保留历史记录时产生的文件\r\n\r\n\r\n"));
    // Without a model the name is simply left out and the sentence closes up around it.
    EXPECT_EQ(recordHeader(QString()), QStringLiteral("这个文件是要求保留历史记录时产生的文件\r\n\r\n\r\n"));
}

TEST_F(RecordFileTest, EveryExchangeAppendsTheMonitor)
{
    connect(QStringLiteral("ZAN-TOQ"));
    // This text is older than the recording, so the tick must clear it and the file must start
    // with the header alone.
    main->monitorPage->SDTDText->setPlainText(QStringLiteral("old"));
    box()->click();
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(caption(), todayPath());
    EXPECT_TRUE(main->monitorText().isEmpty());
    EXPECT_EQ(content(todayPath()), header(QStringLiteral("ZAN-TOQ")));  // one click, one header

    const QByteArray first = exchange();
    // A refused exchange is recorded like a successful one. NAK is the byte 0x15, which the
    // monitor shows as "RD: 15".
    sim->injectNext({ReaderSim::FaultKind::Nak});
    const QByteArray failed = exchange();
    EXPECT_TRUE(failed.contains("RD: 15\r\n"));
    EXPECT_EQ(content(todayPath()), header(QStringLiteral("ZAN-TOQ")) + first + failed);
}

TEST_F(RecordFileTest, WithoutModelTheHeaderIsStillWritten)
{
    connect(QString());
    box()->click();
    EXPECT_EQ(content(todayPath()), header(QString()));
}

TEST_F(RecordFileTest, UntickFromCodeStopsRecording)
{
    connect();
    box()->click();
    const QByteArray first = exchange();
    // setChecked emits toggled but not clicked, so stopping has to follow the state of the box
    // rather than a press.
    box()->setChecked(false);  // as the continuous magnetic test does
    EXPECT_TRUE(caption().isEmpty());
    exchange();
    EXPECT_EQ(content(todayPath()), header(QStringLiteral("ZAN-TOQ")) + first);
}

// A second start on the same day appends to the file instead of replacing it. The model changes in
// between, so each block can be told by its own header.
TEST_F(RecordFileTest, SecondStartSameDayKeepsTheFirstBlock)
{
    connect();
    box()->setChecked(true);
    const QByteArray first = exchange();
    box()->click();
    EXPECT_FALSE(box()->isChecked());
    main->TypeLabel->setText(QStringLiteral("ZAN-MYZ"));
    box()->click();
    const QByteArray second = exchange();
    EXPECT_EQ(content(todayPath()),
              header(QStringLiteral("ZAN-TOQ")) + first + header(QStringLiteral("ZAN-MYZ")) + second);
}

// The name is fixed when recording starts: begun at 23:59 on 2 January, the file still receives
// the exchange made at 00:01 on 3 January.
TEST_F(RecordFileTest, NameIsTheDayRecordingStarted)
{
    connect();
    clock.setDateTime(QDateTime(QDate(2027, 1, 2), QTime(23, 59, 0)));
    box()->click();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("ZAN_Record2027-01-02.txt"));
    EXPECT_EQ(caption(), path);
    clock.setDateTime(QDateTime(QDate(2027, 1, 3), QTime(0, 1, 0)));
    const QByteArray block = exchange();
    EXPECT_EQ(content(path), header(QStringLiteral("ZAN-TOQ")) + block);
}

// There is no connect() here, so the tick is refused before a file is created.
TEST_F(RecordFileTest, TickWithoutPortUnticksItself)
{
    box()->click();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_TRUE(caption().isEmpty());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_FALSE(QFile::exists(todayPath()));
}

TEST_F(RecordFileTest, UnwritableFolderLeavesRecordingOff)
{
    connect();
    // This folder does not exist, and opening a file for writing does not create it, so the start
    // fails at the file.
    ui.folder = folder.path() + QStringLiteral("/missing");
    main->monitorPage->SDTDText->setPlainText(QStringLiteral("kept"));
    box()->click();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_TRUE(caption().isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString path = QDir::toNativeSeparators(QDir(ui.folder).filePath(QStringLiteral("ZAN_Record2026-12-15.txt")));
    EXPECT_TRUE(ui.boxes[0].text.contains(path)) << ui.boxes[0].text.toStdString();
    // More than two characters must follow the path, so a bare line break after it would not pass.
    EXPECT_GT(ui.boxes[0].text.size(), ui.boxes[0].text.indexOf(path) + path.size() + 2);  // the reason follows
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    // A failed start must not clear the monitor, as a successful one does.
    EXPECT_EQ(main->monitorText(), QStringLiteral("kept"));
}

TEST_F(RecordFileTest, OpenIsRefusedWhileRecording)
{
    connect();
    box()->click();
    main->OpenRecFileBtn->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先停止记录状态后再执行此命令"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
    // The refusal comes before the operator is asked for a file.
    EXPECT_TRUE(ui.fileDialogs.empty());
}

TEST_F(RecordFileTest, OpenShowsTheChosenFileInTheViewer)
{
    // The folder name contains a space, and the path must reach the viewer as one unchanged
    // string.
    const QString chosen = folder.path() + QStringLiteral("/my records/ZAN_Record2026-12-15.txt");
    ui.fileAnswers.push_back(chosen);
    main->OpenRecFileBtn->click();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("打开文件"));
    EXPECT_EQ(ui.fileDialogs[0].folder, folder.path());
    EXPECT_EQ(ui.editorOpened, std::vector<QString>{chosen});
    EXPECT_TRUE(ui.boxes.empty());

    // The filter lists what this program writes, on a file system that minds the case.
    const QString filter = ui.fileDialogs[0].filter;
    const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)"));
    // The patterns stand in the filter's first parentheses, separated by spaces.
    const QStringList patterns = inParens.match(filter).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto listed = [&](const QString& name) {
        // The match covers the whole name and minds the case, so .txt and .TXT both have to be
        // covered by the patterns.
        for (const QString& p : patterns)
            if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch()) return true;
        return false;
    };
    EXPECT_TRUE(listed(QStringLiteral("ZAN_Record2026-12-15.txt")));
    EXPECT_TRUE(listed(QStringLiteral("ZAN_Record2015-06-30.TXT")));
    // Another text file stays out, so a plain *.txt pattern would fail here.
    EXPECT_FALSE(listed(QStringLiteral("MagAuto2026-12-15.txt")));
}

TEST_F(RecordFileTest, OpenCancelledOrFailing)
{
    // No answer is queued for the file dialog, which counts as cancelling it.
    main->OpenRecFileBtn->click();  // cancelled
    EXPECT_TRUE(ui.editorOpened.empty());
    EXPECT_TRUE(ui.boxes.empty());

    // Now a file is chosen but the viewer fails to open it, which must end in a box.
    ui.editorFails = true;
    ui.fileAnswers.push_back(todayPath());
    main->OpenRecFileBtn->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("打开文件时错误: 53 File not found"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
}

}  // namespace
