/*
 * Runs the whole console against a simulated reader over a real pseudo-terminal, so that frames
 * cross an actual serial device instead of a direct call. SetUp builds the simulator, its server
 * and the console in that order and opens the port through the ordinary dialog; TearDown closes
 * the port and takes console and server down in reverse. The tests then press the page buttons and
 * judge the result from the recorded message boxes, the shared byte grid and, for the AT45 page,
 * the simulator's own memory.
 */
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "reader/contact/At45Page.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/HexByteCell.h"
#include "sim/reader/MemoryCardSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

namespace {

// A reader console on COM3, the simulated reader behind a pseudo-terminal served on its own
// thread.
class MemoryCardsOverPty : public ::testing::Test {
protected:
    // A failed assertion in here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        reader = makeReaderSim(QStringLiteral("TOQ"));
        server = std::make_unique<PtyServer>(*reader);
        // PortReady is a global that outlives the fixture, so it is cleared here and again in
        // TearDown to keep one test's open port from reaching the next.
        PortReady = kFalse;
        ui.folder = folder.path();
        const QString path = server->path();
        // The path is captured by value because the factory is called later, when the port is
        // opened. Only port 3 yields a device; other numbers get a null pointer.
        main = std::make_unique<ReaderMain>(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 3 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        // The answer to the port dialog is queued before the click, since the dialog is run and
        // finished inside that click.
        ui.dialogSteps.push_back(portDialogOk(QStringLiteral("COM3"), QStringLiteral("9600位/秒")));
        main->onIROpencomClicked();
        ASSERT_EQ(PortReady, kTrue);
        // Drops whatever the opening recorded, so that the tests count only their own boxes.
        ui.clear();
    }
    // The console goes before the server, because its device is the other end of the server's
    // terminal. The simulator is served by reference and is released last, with the members.
    void TearDown() override
    {
        main->onIRCLOSECOMClicked();
        main.reset();
        server.reset();
        PortReady = kFalse;
    }
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& b : ui.boxes) texts.push_back(b.text);
        return texts;
    }

    std::unique_ptr<ReaderSim> reader;
    std::unique_ptr<PtyServer> server;
    RecordingUi ui;
    QTemporaryDir folder;
    std::unique_ptr<ReaderMain> main;
};

// Each family presents its password, writes a byte and reads it back through the real port.
TEST_F(MemoryCardsOverPty, EachFamilyVerifiesWritesAndReads)
{
    // The settings pair a widget's object name with the text to put in it. No password is among
    // them, so the verify button presents what the boxes already hold.
    struct Family {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* verify;  // nullptr: the family has none
        const char* write;
        const char* read;
    };
    const Family families[] = {
        {"SLE4428", {{"SL4428Add2", "40"}, {"SL4428Long", "01"}}, "SL4428PASS", "SL4428WRITENO", "SL4428READAREA"},
        {"24Cxx", {{"IC24XXCOMB", "24C02"}, {"IC24XXADD2", "40"}, {"IC24XXLONG", "01"}}, nullptr, "IC24XXWRITE", "IC24XXREAD"},
        {"AT88SC1604", {{"ATC1604add2", "40"}, {"ATC1604Long", "01"}}, "ATC1604PASS", "ATC1604Write", "ATC1604READ"},
        {"AT88SC1608", {{"ATC1608PassModel1", "一区写密码"}, {"ATC1608Add", "40"}, {"ATC1608Long", "01"}}, "ATC1608PASS",
         "ATC1608Write", "ATC1608READ"},
        {"AT88SC102", {{"ATC102A5add", "A0"}, {"ATC102A6long", "01"}}, "ATC102PASS", "ATC102Write", "ATC102READ"},
    };
    ICGrid& grid = *main->contactPage->grid;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        for (const auto& [name, text] : f.settings) {
            // The same table feeds combo boxes and line edits: a name that is no combo box gives
            // null and falls through to the line edit. Combo texts go through UTF-8 because one of
            // them is Chinese, which Latin-1 would garble.
            if (auto* list = main->findChild<QComboBox*>(QLatin1String(name))) list->setEditText(QString::fromUtf8(text));
            else main->findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
        }
        ui.clear();
        if (f.verify) main->findChild<QPushButton*>(QLatin1String(f.verify))->click();
        // The length is 01 for each family, so cell 0 is the whole of the data written and read.
        grid.ICText[0]->setText(QStringLiteral("C4"));
        main->findChild<QPushButton*>(QLatin1String(f.write))->click();
        main->findChild<QPushButton*>(QLatin1String(f.read))->click();
        std::vector<QString> texts = boxTexts();
        // The verify box is checked by its ending and then removed, so that families with and
        // without a password share the comparison below. With no box at all, front() would be
        // undefined; the guard leaves that case to fail in the comparison.
        if (f.verify && !texts.empty()) {
            EXPECT_TRUE(texts.front().endsWith(QStringLiteral("密码成功"))) << texts.front().toStdString();
            texts.erase(texts.begin());
        }
        EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("写数据成功"), QStringLiteral("读数据成功")}));
        EXPECT_EQ(grid.ICText[0]->text(), QStringLiteral("C4"));
    }
}

// The largest contact-card frames, an AT45D041 page write of 273 bytes and its read of 271.
TEST_F(MemoryCardsOverPty, At45PageWriteAndReadBack)
{
    At45Page& page = *main->contactPage->at45Page;
    ICGrid& grid = *main->contactPage->grid;
    // The two boxes together make page 0x07FF, the same page looked up in the simulator at the
    // end.
    page.AT45D041add1->setText(QStringLiteral("07"));
    page.AT45D041add2->setText(QStringLiteral("FF"));
    page.AT45D041Read->click();
    page.AT45D041Sub3->click();
    // The third part of the page starts at byte 256, so cell 7 is byte 256 + 7 = 263.
    grid.ICText[7]->setText(QStringLiteral("5E"));  // page byte 263, the last
    page.AT45D041Write->click();
    page.AT45D041Read->click();
    page.AT45D041Sub3->click();
    EXPECT_EQ(boxTexts(), (std::vector<QString>{QStringLiteral("读数据成功"), QStringLiteral("写数据成功"), QStringLiteral("读数据成功")}));
    EXPECT_EQ(grid.ICText[7]->text(), QStringLiteral("5E"));
    uint8_t stored = 0;
    // The simulator is in use by the server's thread, so its memory is read there and only the
    // copied byte is compared here.
    server->onServer([&] { stored = reader->state<At45State>().page(0x7FF)[263]; });
    EXPECT_EQ(stored, 0x5E);
}

}  // namespace
