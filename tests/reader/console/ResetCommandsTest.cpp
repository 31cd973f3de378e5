/*
 * Clicks the reset button on a simulated reader and checks three things in turn: which option
 * dialog ran, which frame reached the reader and which box followed. One table covers the models,
 * with dialog answers queued before the click because the dialog has already run when click()
 * returns. Separate tests cover a missing port, an empty version, a silent link and the starting
 * state of the two option forms. Those forms share the global ResetChoice with the code that opens
 * them.
 */
#include "platform/Text.h"
#include "sim/reader/ReaderProfiles.h"
#include "StatusSimFixture.h"

#include "reader/commands/ResetOptionFormRIJ.h"
#include "reader/commands/ResetOptionFormTOQ.h"

#include <QRadioButton>

namespace {

struct ResetCase {
    const char* model;
    const char* dialog;   // "" when none opens
    int step;             // 0 none queued, 1 OK with the option below, 2 Cancel
    const char* option;   // "" keeps the first option
    int param;            // parameter byte sent, -1 nothing sent
};

// GoogleTest finds this by argument lookup and uses it to describe a failing row. Empty strings
// become "none" and "-", so the last row reads "none - step0".
void PrintTo(const ResetCase& c, std::ostream* os) { *os << (*c.model ? c.model : "none") << " " << (*c.option ? c.option : "-") << " step" << c.step; }

class ResetCommands : public CommonCommandsFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetCommands, DialogChoiceGivesParameterAndVersionBox)
{
    const ResetCase c = GetParam();
    useModel(QLatin1String(c.model));
    // Only step 1 clicks an option. With Cancel the option text is never used, so "Option3" in the
    // cancelled TOQ row merely labels it.
    if (c.step == 1) ui.dialogSteps.push_back(choose(QLatin1String(c.option)));
    if (c.step == 2) ui.dialogSteps.push_back(cancel());
    main->IRRESET->click();

    if (*c.dialog) ASSERT_EQ(ui.dialogsRun, std::vector<QString>{QLatin1String(c.dialog)});
    else EXPECT_TRUE(ui.dialogsRun.empty());
    // No parameter means the reader was left alone: neither a frame nor a version box may appear,
    // whether the operator cancelled, closed the dialog or had no model.
    if (c.param < 0) {
        EXPECT_TRUE(framesSent().empty());
        EXPECT_TRUE(ui.boxes.empty());
        return;
    }
    ASSERT_EQ(framesSent().size(), 1u);
    // The parameter is the digit character, not its value: Option2 on NOJ expects '1', so the
    // frame is built from 0x30 and 0x31.
    EXPECT_EQ(lastFrame(), frame(0x30, uint8_t(c.param)));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, fromDeviceText(readerVersionText(QLatin1String(c.model))));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("复位"));
}

INSTANTIATE_TEST_SUITE_P(PerModel, ResetCommands, ::testing::Values(
    ResetCase{"VEQ", "", 0, "", '0'},
    ResetCase{"MYZ", "", 0, "", '0'},
    ResetCase{"NOJ", "ResetOptionFormRIJ", 1, "Option2", '1'},
    ResetCase{"PUX", "ResetOptionFormRIJ", 1, "", '0'},
    ResetCase{"RIJ", "ResetOptionFormRIJ", 2, "", -1},
    ResetCase{"RIJ", "ResetOptionFormRIJ", 0, "", -1},  // closed without a choice
    ResetCase{"TOQ", "ResetOptionFormTOQ", 1, "Option1", '0'},
    ResetCase{"TOQ", "ResetOptionFormTOQ", 1, "Option2", '1'},
    ResetCase{"TOQ", "ResetOptionFormTOQ", 1, "Option3", '2'},
    ResetCase{"TOQ", "ResetOptionFormTOQ", 2, "Option3", -1},
    ResetCase{"", "", 0, "", -1}));  // no model detected: nothing at all

using ResetCommandsSingle = CommonCommandsFixture;

TEST_F(ResetCommandsSingle, PortNotSetWarnsWithoutDialog)
{
    main->IRRESET->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_TRUE(ui.dialogsRun.empty());
}

TEST_F(ResetCommandsSingle, ReplyWithoutVersionShowsEmptyBox)
{
    useModel(QStringLiteral("VEQ"));
    // The reader still answers, but with no version text, so the box must appear with its usual
    // title and nothing in it.
    card().version.clear();
    main->IRRESET->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QString());
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("复位"));
}

TEST_F(ResetCommandsSingle, LinkFailureShowsOnlyTheLinkBox)
{
    useModel(QStringLiteral("VEQ"));
    // With no answer from the reader, the single box must be the link error; a version box after
    // it would make the count two.
    sim->injectNext({ReaderSim::FaultKind::Silence});
    main->IRRESET->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("通讯错误")));
}

TEST(ResetOptionForms, LoadClearsChoiceAndStartsFromFirstOption)
{
    // A leftover value is planted so that the zero below can only come from constructing the form.
    ResetChoice = 3;
    ResetOptionFormTOQ toq;
    EXPECT_EQ(ResetChoice, 0);
    EXPECT_EQ(toq.windowTitle(), QStringLiteral("卡机复位"));
    EXPECT_EQ(toq.findChild<QRadioButton*>(QStringLiteral("Option1"))->text(), QStringLiteral("上传卡机版本信息"));
    EXPECT_EQ(toq.findChild<QRadioButton*>(QStringLiteral("Option2"))->text(), QStringLiteral("前弹卡，上传卡机版本信息"));
    EXPECT_EQ(toq.findChild<QRadioButton*>(QStringLiteral("Option3"))->text(), QStringLiteral("后弹卡，上传卡机版本信息"));
    EXPECT_TRUE(toq.findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked());

    ResetChoice = 2;
    ResetOptionFormRIJ rij;
    EXPECT_EQ(ResetChoice, 0);
    EXPECT_EQ(rij.findChild<QRadioButton*>(QStringLiteral("Option2"))->text(), QStringLiteral("上传卡机版本信息，并弹卡"));
    EXPECT_TRUE(rij.findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked());
}

}  // namespace
