/*
 * Reads the reader's serial number through the extra functions page and checks how the reply's
 * status, text and declared length decide between a window, a failure box and silence. The table
 * sets these on the simulated card, and a queued dialog step copies the text box before closing
 * the window. Further tests read twice in a row to check the shared ReaderSerialText, and click
 * with no port set.
 */
#include "StatusSimFixture.h"

#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/commands/ReadSnForm.h"

#include <QLineEdit>
#include <optional>

namespace {

struct SerialCase {
    // 'Y' opens the window, 'N' gives the failure box, and the 'X' row expects neither.
    char status;
    const char* serial;
    int length;          // -1: the true length
    const char* shown;   // text of Text1; nullptr: the window does not open
    const char* box;     // nullptr: no box
};

void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.status << " \"" << c.serial << "\" length " << c.length; }

class SerialNo : public CommonCommandsFixture, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialNo, ReplyToWindow)
{
    const SerialCase c = GetParam();
    useModel(QStringLiteral("MYZ"));
    card().serialStatus = c.status;
    card().serial = c.serial;
    // Zero is a real override: a declared length of 0 shows an empty text although the serial is
    // there, and 3 cuts "ZAN2024" to "ZAN".
    if (c.length >= 0) card().serialLength = c.length;
    QString text;
    // Starts as true so that the later false can only have been read from the text box.
    bool enabled = true;
    ui.dialogSteps.push_back([&](QDialog& d) {
        auto* t = d.findChild<QLineEdit*>(QStringLiteral("Text1"));
        text = t->text();
        enabled = t->isEnabled();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("读卡机序列号"));
        d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return int(QDialog::Accepted);
    });
    main->extraPage->TypeMYZReadsn->click();

    EXPECT_EQ(lastFrame(), frame(0x30, 0x3A));
    if (c.shown) {
        ASSERT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("ReadSnForm")});
        EXPECT_EQ(text, QLatin1String(c.shown));
        EXPECT_FALSE(enabled);
    } else {
        EXPECT_TRUE(ui.dialogsRun.empty());
    }
    if (c.box) {
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.box));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("读卡机序列号"));
    } else {
        EXPECT_TRUE(ui.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, SerialNo, ::testing::Values(
    SerialCase{'Y', "ZAN2024000123", -1, "ZAN2024000123", nullptr},
    SerialCase{'Y', "  SN 42  ", -1, "SN 42", nullptr},
    SerialCase{'Y', "ZAN2024", 0, "", nullptr},
    SerialCase{'Y', "ZAN2024", 3, "ZAN", nullptr},
    SerialCase{'Y', "AB", 200, "AB", nullptr},  // a lying length stops before ETX
    SerialCase{'N', "", -1, nullptr, "读卡机序列号失败"},
    SerialCase{'X', "", -1, nullptr, nullptr}));

using SerialNoSingle = CommonCommandsFixture;

TEST_F(SerialNoSingle, LyingLengthKeepsNoStaleBytes)
{
    useModel(QStringLiteral("TOQ"));
    card().serial = "LONGSERIAL01";
    main->extraPage->TypeMYZReadsn->click();  // no step: the window is closed at once
    EXPECT_EQ(ReaderSerialText, QStringLiteral("LONGSERIAL01"));
    card().serial = "S1";
    // The second reply claims 12 characters but holds 2. If the first serial's bytes survived, the
    // text could become "S1NGSERIAL01" instead of "S1".
    card().serialLength = 12;
    main->extraPage->TypeMYZReadsn->click();
    EXPECT_EQ(ReaderSerialText, QStringLiteral("S1"));
}

TEST_F(SerialNoSingle, PortNotSetWarns)
{
    main->extraPage->TypeMYZReadsn->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
}

}  // namespace
