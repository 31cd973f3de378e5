/*
 * Drives the four indicator-light commands of the reader console from button to box: a click on
 * the extra functions page opens an option form, the form stores the choice in shared globals, and
 * a frame goes to the simulated reader. The tests queue what happens inside a form before they
 * press the button, since the form runs within that click. They then compare the last frame, the
 * message box and the simulated light state. Refusals, cancelled forms and a closed port must
 * leave the reader without a frame.
 */
#include "MoveFixture.h"

#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/commands/LEDCMD1FORM.h"
#include "reader/commands/LEDCMD2FORM.h"
#include "reader/commands/LEDCMD3FORM.h"
#include "reader/commands/LEDCMD4FORM.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class LightCommands : public CardPathFixture {
protected:
    // The base fixture has to be set up before the model is chosen.
    void SetUp() override
    {
        CardPathFixture::SetUp();
        useModel(QStringLiteral("TOQ"));
    }
    ExtraFunctionsPage& page() { return *main->extraPage; }
};

// One run of an option form: the options to click, in order, and the frame that must result.
struct OptionCase {
    std::vector<int> options;  // clicked before "确定"; empty keeps the start options
    std::vector<uint8_t> frame;
};

TEST_F(LightCommands, OnOffFramesOfBothBoards)
{
    const OptionCase gate[] = {
        {{}, frame({0x02, 0x00, 0x02, 0x46, 0x30, 0x03})},   // the start option: gate light on
        {{2}, frame({0x02, 0x00, 0x02, 0x46, 0x31, 0x03})},
    };
    // The order of the cases matters after the loop: the last one sends 0x31, so the gate light is
    // left off.
    for (const OptionCase& c : gate) {
        ui.clear();
        onDialog<LEDCMD1FORM>([&](LEDCMD1FORM& d) {
            for (int n : c.options) d.Option(n)->click();
            d.Command1->click();
        });
        page().IRLEDCMD1->click();
        EXPECT_EQ(lastFrame(), c.frame);
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闸门指示灯控制操作成功"));
        EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("闸门指示灯控制操作"));
    }
    EXPECT_FALSE(path().gateLightOn);

    // On the second board 0x31 switches on and 0x30 off.
    const OptionCase board[] = {
        {{}, frame({0x02, 0x00, 0x03, 0x80, 0x30, 0x31, 0x03})},  // red on
        {{4}, frame({0x02, 0x00, 0x03, 0x80, 0x30, 0x30, 0x03})},
        {{2}, frame({0x02, 0x00, 0x03, 0x80, 0x31, 0x31, 0x03})},
        {{3, 4}, frame({0x02, 0x00, 0x03, 0x80, 0x32, 0x30, 0x03})},
    };
    for (const OptionCase& c : board) {
        ui.clear();
        // Options 1 to 3 pick the colour byte 0x30 to 0x32 and options 4 and 5 the state. The two
        // choices are independent: clicking 3 and 4 gives 0x32 0x30, while clicking only 2 keeps
        // the state at 0x31.
        onDialog<LEDCMD3FORM>([&](LEDCMD3FORM& d) {
            EXPECT_TRUE(d.Option(1)->isChecked());
            EXPECT_TRUE(d.Option(5)->isChecked());
            for (int n : c.options) d.Option(n)->click();
            d.Command1->click();
        });
        page().IRLEDCMD3->click();
        EXPECT_EQ(lastFrame(), c.frame);
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闸门指示灯控制操作成功"));
    }
    // What the four cases leave behind: the third switched colour 0x31 on, which is index 1, and
    // the fourth switched colour 0x32 off, which is index 2.
    EXPECT_TRUE(path().board[1].on);
    EXPECT_FALSE(path().board[2].on);

    // Both boards read their on/off reply at offset 2.
    path().nextStatus[0x46].push_back('N');
    // Earlier boxes are dropped so that the failure text is the only one left to read.
    ui.clear();
    onDialog<LEDCMD1FORM>([](LEDCMD1FORM& d) { d.Command1->click(); });
    page().IRLEDCMD1->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闸门指示灯控制操作失败"));
}

// Flash commands carry the on time and then the off time as single raw bytes, not as digits. The
// gate frame uses both ends of the range, 255 and 0, which go out as 0xFF 0x00.
TEST_F(LightCommands, FlashFramesOfBothBoards)
{
    onDialog<LEDCMD2FORM>([](LEDCMD2FORM& d) {
        EXPECT_EQ(d.p1->text(), QStringLiteral("001"));
        EXPECT_EQ(d.p2->text(), QStringLiteral("001"));
        d.p1->setText(QStringLiteral("255"));
        d.p2->setText(QStringLiteral("0"));
        d.Command1->click();
    });
    page().IRLEDCMD2->click();
    EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x03, 0x49, 0xFF, 0x00, 0x03}));
    // The flash reply carries its status at offset 3.
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闪烁指示灯操作成功"));
    EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("闪烁指示灯操作"));
    EXPECT_EQ(path().gateFlashOn, 255);
    EXPECT_EQ(path().gateFlashOff, 0);

    // Each of the three colours of the second board sends, with its colour byte.
    for (int colour = 1; colour <= 3; ++colour) {
        ui.clear();
        onDialog<LEDCMD4FORM>([&](LEDCMD4FORM& d) {
            EXPECT_TRUE(d.Option(1)->isChecked());
            d.Option(colour)->click();
            d.p1->setText(QStringLiteral("12"));
            d.p2->setText(QStringLiteral("3"));
            d.Command1->click();
            // The form has stored the colour by the time the click returns, before the command is
            // sent. 47 is 0x2F, so colour 1 is stored as 48, the 0x30 seen in the frame below.
            EXPECT_EQ(BoardLedFlash[0], 47 + colour);
        });
        page().IRLEDCMD4->click();
        EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x04, 0x81, uint8_t(0x2F + colour), 12, 3, 0x03}));
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闪烁指示灯操作成功"));
        // Simulated lights count from zero while the options count from one, so colour 3 is
        // checked at index 2.
        EXPECT_EQ(path().board[size_t(colour - 1)].flashOn, 12);
    }
    path().nextStatus[0x81].push_back('N');
    // The queued 'N' turns the next 0x81 reply into a refusal. The options and times are left at
    // their start values here, as only the box matters.
    ui.clear();
    onDialog<LEDCMD4FORM>([](LEDCMD4FORM& d) { d.Command1->click(); });
    page().IRLEDCMD4->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("闪烁指示灯操作失败"));
}

TEST_F(LightCommands, CancelOrResetValueSendsNothing)
{
    using Click = void (ReaderMain::*)();
    // Pointers to the click handlers let one loop put all four commands through the same steps.
    const Click handlers[] = {&ReaderMain::onIRLEDCMD1Clicked, &ReaderMain::onIRLEDCMD2Clicked,
                              &ReaderMain::onIRLEDCMD3Clicked, &ReaderMain::onIRLEDCMD4Clicked};
    for (Click h : handlers) {
        // The reference cast throws if a handler opens a dialog that is not an OptionForm, so a
        // wrong dialog cannot pass unnoticed.
        ui.dialogSteps.push_back([](QDialog& d) {
            dynamic_cast<OptionForm&>(d).Command2->click();
            return int(QDialog::Rejected);
        });
        (main.get()->*h)();
    }
    // With no step the dialog closes without an answer, as when it is dismissed.
    for (Click h : handlers) (main.get()->*h)();
    EXPECT_EQ(ui.dialogsRun, (std::vector<QString>{"LEDCMD1FORM", "LEDCMD2FORM", "LEDCMD3FORM", "LEDCMD4FORM",
                                                   "LEDCMD1FORM", "LEDCMD2FORM", "LEDCMD3FORM", "LEDCMD4FORM"}));
    // After a cancel the choices read 0 and the flash values -1. Zero could not mark "no answer"
    // for the times, because 0 is accepted as an off time.
    EXPECT_EQ(GateLedChoice, 0);
    EXPECT_EQ(LedFlashTimes[0], -1);
    EXPECT_EQ(BoardLedChoice[0], 0);
    EXPECT_EQ(BoardLedFlash[0], -1);
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.boxes.empty());

    // With the port not ready each handler shows its box and returns before opening a form: four
    // more clicks add four boxes, and the dialog count stays at eight.
    PortReady = kFalse;
    for (Click h : handlers) (main.get()->*h)();
    EXPECT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes.at(3).text, QStringLiteral("请先设置串口"));
    EXPECT_EQ(ui.dialogsRun.size(), 8u);
}

TEST_F(LightCommands, TimeBoxesAreChecked)
{
    struct Case {
        const char* on;
        const char* off;
        const char* refusal;
    };
    // Two refusals are told apart. Text that reads as a number outside 0 to 255, such as -1 or
    // 999, gets the range message; an empty box or 1x gets the request to enter a value. Either
    // box of the pair can cause it.
    const Case cases[] = {
        {"256", "1", "输入指示灯时间值不在有效范围内"},
        {"1", "999", "输入指示灯时间值不在有效范围内"},
        {"-1", "1", "输入指示灯时间值不在有效范围内"},  // pasted past the key filter
        {"", "1", "请输入指示灯时间值"},
        {"1", "", "请输入指示灯时间值"},
        {"1x", "1", "请输入指示灯时间值"},  // pasted, not a number
    };
    for (bool secondBoard : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.on) + "/" + c.off);
            ui.clear();
            sim->clearReceived();
            ui.dialogSteps.push_back([&](QDialog& dialog) {
                auto& d = dynamic_cast<OptionForm&>(dialog);
                // setText bypasses the key filter, which is how values that cannot be typed reach
                // the check.
                d.p1->setText(QString::fromUtf8(c.on));
                d.p2->setText(QString::fromUtf8(c.off));
                d.Command1->click();
                EXPECT_TRUE(d.isVisible());  // stays open for correction
                EXPECT_EQ(d.p1->text(), QString::fromUtf8(c.on));
                // The indexes differ because the second board keeps its colour at 0 and its on
                // time at 1, while the gate has its on time at 0. A refused form must leave -1
                // there.
                EXPECT_EQ(secondBoard ? BoardLedFlash[1] : LedFlashTimes[0], -1);
                d.Command2->click();
                return int(QDialog::Rejected);
            });
            secondBoard ? main->onIRLEDCMD4Clicked() : main->onIRLEDCMD2Clicked();
            EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(ui.boxes.at(0).icon, MsgIcon::Warning);
            EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("警告"));
            EXPECT_TRUE(framesSent().empty());
        }
    }
}

// Covers the key filter alone, on a form built without the console.
TEST_F(LightCommands, TimeBoxesTakeDigitsOnly)
{
    LEDCMD2FORM d(ui);
    d.show();
    // Key handling depends on focus, and focus needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.p1->setFocus();
    // The box starts with three characters, its limit, so the old text must be selected for typing
    // to replace it.
    d.p1->selectAll();
    QTest::keyClicks(d.p1, QStringLiteral("1a-. 2"));
    EXPECT_EQ(d.p1->text(), QStringLiteral("12"));
    QTest::keyClick(d.p1, Qt::Key_Backspace);  // discarded too
    EXPECT_EQ(d.p1->text(), QStringLiteral("12"));
    QTest::keyClicks(d.p1, QStringLiteral("3456"));
    EXPECT_EQ(d.p1->text(), QStringLiteral("123"));  // three characters at most
    d.p1->selectAll();
    // Delete does work, unlike Backspace, and empties the selected box.
    QTest::keyClick(d.p1, Qt::Key_Delete);
    EXPECT_EQ(d.p1->text(), QString());
}

}  // namespace
