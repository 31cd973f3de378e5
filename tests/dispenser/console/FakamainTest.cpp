/*
 * Checks the console's main window without any dispenser exchange: its caption and tabs, then
 * clearing, leaving and saving through its buttons. The tests find widgets by object name and
 * click them. Monitor text goes in through appendMonitor, and results are read from monitorText,
 * the saved file, or the boxes and programEnded count the fixture records.
 */
#include "dispenser/console/DispenserMonitorPage.h"
#include "support/DispenserFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using FakamainTest = DispenserFixture;

TEST_F(FakamainTest, OpensOnTheHuvPageWithItsCaptionAndThreePages)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("MIRVO5.0_CN  (2012/03/09)"));
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main->windowFlags() & Qt::WindowCloseButtonHint);
    auto* tabs = find<QTabWidget>(QStringLiteral("SSTab1"));
    // Must be an ASSERT: the lines below dereference tabs.
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("ZAN-HUV/JEX"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("ZAN-GWO/LYF"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("通讯监视器"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Endprg"))->text(), QStringLiteral("退出"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("note2"))->text(), QStringLiteral("本通讯监视器不监视程序自动执行的查状态命令"));
}

TEST_F(FakamainTest, ClearEmptiesTheMonitorEvenWhileKeepingIsTicked)
{
    // The tick makes keepRecord() true; clearing must empty the text yet leave the tick.
    find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
    main->appendMonitor(QStringLiteral("SD: 02 41 50 03 10 \r\n"));
    EXPECT_EQ(main->monitorText(), QStringLiteral("SD: 02 41 50 03 10 \r\n"));
    find<QPushButton>(QStringLiteral("ClearSDTDText"))->click();
    EXPECT_TRUE(main->monitorText().isEmpty());
    EXPECT_TRUE(main->keepRecord());
}

TEST_F(FakamainTest, ExitWithNoPortOpenEndsWithoutABox)
{
    find<QPushButton>(QStringLiteral("Endprg"))->click();
    EXPECT_EQ(programEnded, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FakamainTest, SaveWritesTheMonitorLessTheBlanksAtItsEnds)
{
    const QString path = folder.filePath(QStringLiteral("mon.TXT"));
    struct Case {
        QString monitor, file;
    };
    // Only blanks at the very ends go: the first text loses its two leading blanks but keeps its
    // closing CR LF, which trimming all whitespace would remove.
    const Case cases[] = {
        {QStringLiteral("  SD: 02 41 50 03 10 \r\n RD: 06\r\n"), QStringLiteral("SD: 02 41 50 03 10 \r\n RD: 06\r\n")},
        {QStringLiteral("RD: 06  "), QStringLiteral("RD: 06")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        main->clearMonitor();
        main->appendMonitor(c.monitor);
        ui.clear();
        // Queued before the click, which takes it as the file name. All cases share one path, so a
        // shorter text also shows that the old contents are replaced.
        ui.fileAnswers.push_back(path);
        find<QPushButton>(QStringLiteral("SaveSDTDText"))->click();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), c.file);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Save As..."));
        EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("File Name Is mon.TXT\r\nFull path and file Is ")));
    }
    // Without this, the loop's file would fail the check that a null file name writes nothing.
    QFile::remove(path);
    ui.clear();
    ui.fileAnswers.push_back(QString());
    find<QPushButton>(QStringLiteral("SaveSDTDText"))->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.boxes.empty());
}
