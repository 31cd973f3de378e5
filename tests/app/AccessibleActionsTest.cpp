/*
 * Checks that controls of the reader and dispenser consoles react to their accessible actions as
 * they do to clicks. A table of rows works each control through byItsAction and then looks at the
 * page, at shared state such as RFSectorNo, or at the frame the simulated reader received. The
 * rows run in order on the same consoles, so what one row selects is still selected in the next. A
 * second test covers clicking an option that is already chosen.
 */
#include "app/BothConsolesFixture.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/TwoRowTabs.h"
#include "reader/commands/CardPosition.h"
#include "reader/contact/Atc102Page.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/SimCard.h"
#include "reader/contactless/MifarePage.h"
#include "reader/link/ReaderFrame.h"
#include "sim/reader/ReaderProfiles.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// A screen reader, voice control or any AT-SPI client works a control by its accessible action,
// not by a click: for an option or a tick box that is "Toggle", which changes the control's
// state without a click; for a tab, "Press". It fails, doing nothing, where the control does
// not offer the action.
[[nodiscard]] testing::AssertionResult byItsAction(QAccessibleInterface* control,
                                                   const QString& action = QAccessibleActionInterface::toggleAction())
{
    // Covers a missing control as well: the query gives null for a null object.
    if (!control || !control->actionInterface()) return testing::AssertionFailure() << "no accessible actions";
    // doAction returns nothing, so an action that is not offered would pass unnoticed without this
    // check. The message lists the control's name and the actions it does offer.
    if (!control->actionInterface()->actionNames().contains(action))
        return testing::AssertionFailure() << control->text(QAccessible::Name).toStdString() << ": "
                                           << control->actionInterface()->actionNames().join(u',').toStdString();
    control->actionInterface()->doAction(action);
    return testing::AssertionSuccess();
}
[[nodiscard]] testing::AssertionResult byItsAction(QWidget* control) { return byItsAction(QAccessible::queryAccessibleInterface(control)); }

// Sets up both consoles with a simulated ZAN-TOQ reader that answers the move and contactless
// commands. The helper inDialog queues a step for the next dialog before clicking the button that
// opens it, since the click does not return to the test until the dialog is done.
class AccessibleActions : public BothConsolesFixture {
protected:
    void SetUp() override
    {
        BothConsolesFixture::SetUp();
        readerOf("TOQ");
        installMoveCommandsSim(*sim, QStringLiteral("TOQ"));
        installContactlessSim(*sim);
        // Drops what the set-up itself sent, so that a test sees its own frames only.
        sim->clearReceived();
    }

    // A modal dialog of the reader console, opened by its button, worked by a step.
    template <class D>
    void inDialog(QPushButton* opener, std::function<void(D&)> step)
    {
        ui.dialogSteps.push_back([step](QDialog& d) {
            // The cast to a reference throws if the button opened another kind of dialog, so a
            // step cannot run on the wrong one.
            step(dynamic_cast<D&>(d));
            return d.result();
        });
        opener->click();
        // A step that was not used, because no dialog opened, must not run on a later dialog.
        ui.dialogSteps.clear();
    }
};

// Each control by its action alone: what its click does follows, and what the screen shows is
// what the commands use.
TEST_F(AccessibleActions, AnActionDoesWhatAClickDoes)
{
    MifarePage* mifare = main->mifarePage;
    ContactCardPage* contact = main->contactPage;
    HuvPage* huv = dispensers->huvPage;
    GwoPage* gwo = dispensers->gwoPage;
    struct Row {
        const char* control;
        std::function<void()> actAndCheck;
    };
    // The checks return void because the ASSERT macros need that. They capture the page pointers
    // by reference, which holds as the rows run inside this function.
    const Row rows[] = {
        {"the inner card tabs, each from CPU", [&] {
             TwoRowTabs* tabs = contact->SSTab2;
             for (int k = 1; k < tabs->count(); ++k) {
                 SCOPED_TRACE(k);
                 // Going back to the first tab each time means the press has to change the page;
                 // with k = 2 the index must go from 0 to 2.
                 tabs->tab(0)->click();
                 QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(tabs->tab(k));
                 ASSERT_EQ(tab->role(), QAccessible::PageTab);
                 EXPECT_EQ(tab->parent()->role(), QAccessible::PageTabList);
                 EXPECT_EQ(tab->text(QAccessible::Name), tabs->tabText(k));
                 ASSERT_TRUE(byItsAction(tab, QAccessibleActionInterface::pressAction()));
                 EXPECT_EQ(tabs->currentIndex(), k);
                 EXPECT_TRUE(tabs->page(k)->isVisibleTo(tabs));
                 EXPECT_FALSE(tabs->page(0)->isVisibleTo(tabs));
                 EXPECT_TRUE(tab->state().selected);
                 EXPECT_FALSE(QAccessible::queryAccessibleInterface(tabs->tab(0))->state().selected);
             }
             // Disabled, as while a continuous magnetic test runs, a tab offers nothing and
             // does nothing.
             tabs->setEnabled(false);
             // The loop ended on the last tab, so an index still at count() - 1 shows that the
             // press on the first tab did nothing.
             QAccessibleInterface* cpu = QAccessible::queryAccessibleInterface(tabs->tab(0));
             EXPECT_TRUE(cpu->actionInterface()->actionNames().isEmpty());
             cpu->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
             tabs->setEnabled(true);
         }},
        {"the main page tabs of both consoles", [&] {
             for (QTabWidget* tabs : {main->SSTab1, dispensers->SSTab1}) {
                 tabs->setCurrentIndex(0);
                 // Child 1 of the tab bar is its second tab, counted from 0; starting at index 0
                 // makes the change visible.
                 ASSERT_TRUE(byItsAction(QAccessible::queryAccessibleInterface(tabs->tabBar())->child(1), QAccessibleActionInterface::pressAction()));
                 EXPECT_EQ(tabs->currentIndex(), 1);
             }
         }},
        {"the MIFARE card types", [&] {
             // The order 1, 2, 0 makes each type undo something of the one before: type 1 enables
             // the high sectors, type 2 disables sector 16 and the password command, and type 0
             // enables that command again while sector 16 stays disabled.
             ASSERT_TRUE(byItsAction(mifare->RFCARDTYPEOption[1]));
             EXPECT_TRUE(mifare->Option1[39]->isEnabled());
             EXPECT_TRUE(mifare->lockNumberCmd[15]->isEnabled());
             ASSERT_TRUE(byItsAction(mifare->RFCARDTYPEOption[2]));
             EXPECT_FALSE(mifare->Option1[16]->isEnabled());
             EXPECT_FALSE(mifare->CmdRpassword->isEnabled());
             EXPECT_TRUE(mifare->RFTextLIST[6]->isVisibleTo(mifare));
             EXPECT_FALSE(mifare->RFTextLIST[5]->isVisibleTo(mifare));
             ASSERT_TRUE(byItsAction(mifare->RFCARDTYPEOption[0]));
             EXPECT_FALSE(mifare->Option1[16]->isEnabled());
             EXPECT_TRUE(mifare->CmdRpassword->isEnabled());
             EXPECT_TRUE(mifare->RFTextLIST[5]->isVisibleTo(mifare));
         }},
        {"a MIFARE sector and block, then a read", [&] {
             // Another sector is chosen first, by a click, so that the action on sector 5 is a
             // real change and its captions cannot be left over.
             mifare->Option1[2]->click();
             ASSERT_TRUE(byItsAction(mifare->Option1[5]));
             EXPECT_EQ(mifare->Labelpass->text(), QStringLiteral("5 扇区密码"));
             EXPECT_EQ(mifare->Text1_0->text(), QStringLiteral("5 扇区"));
             EXPECT_EQ(RFSectorNo, 5);
             EXPECT_TRUE(mifare->p[0]->text().isEmpty());
             ASSERT_TRUE(byItsAction(mifare->lockNumberCmd[1]));
             EXPECT_EQ(RFBlockNo, 1);
             // From here on the last frame and the only box can come from the read alone.
             sim->clearReceived();
             ui.clear();
             mifare->CmdRread->click();
             // The frame must carry the sector and block chosen by action, 05 and 01, which proves
             // the command uses what the screen shows.
             EXPECT_EQ(lastFrame(), ReaderFrame(0x35, 0x33, {0x05, 0x01}));
             // Only the prompt to choose a sector first is ruled out; the text of any other box
             // does not matter here.
             EXPECT_NE(ui.onlyBoxText(), QStringLiteral("请先选择扇区"));
         }},
        {"the park position chosen in its dialog", [&] {
             sim->clearReceived();
             const auto step = [](CardPosition& d) {
                 // A failed ASSERT leaves the step only, so the call below is wrapped to end the
                 // row as well.
                 ASSERT_TRUE(byItsAction(d.Option(5)));
                 d.Command1->click();
             };
             ASSERT_NO_FATAL_FAILURE(inDialog<CardPosition>(main->IRWeizhi, step));
             EXPECT_EQ(lastFrame(), ReaderFrame(0x2E, 0x34));
             EXPECT_EQ(ParkPosition, 5);
             // Opened a second time, the dialog must show position 5, which proves the choice
             // outlived the first dialog.
             inDialog<CardPosition>(main->IRWeizhi, [](CardPosition& d) {
                 EXPECT_TRUE(d.Option(5)->isChecked());
                 d.Command2->click();
             });
         }},
        {"the SAM voltage", [&] {
             // Starts at 0 so that a step that never ran fails the comparison with 0x2F. The value
             // is copied out while the dialog is still open.
             uint8_t voltage = 0;
             const auto step = [&](SimCard& d) {
                 ASSERT_TRUE(byItsAction(d.SAMVOLTAGEOption[2]));
                 voltage = d.SAMVoltage;
                 d.reject();
             };
             ASSERT_NO_FATAL_FAILURE(inDialog<SimCard>(contact->findChild<QPushButton*>(QStringLiteral("SIMRUN")), step));
             EXPECT_EQ(voltage, 0x2F);
         }},
        {"an AT88SC102 zone", [&] {
             Atc102Page* page = contact->atc102Page;
             ASSERT_TRUE(byItsAction(page->ATC102A4area[6]));
             EXPECT_TRUE(page->ATC102A4area[6]->isChecked());
             EXPECT_NE(page->ICLabel110_13->text(), page->ICLabel110_12->text());
         }},
        {"the record file", [&] {
             // Toggled twice: the first action must fill in the file name and the second must
             // empty it, so both directions of the tick box are covered.
             ASSERT_TRUE(byItsAction(main->CheckRecordToFile));
             EXPECT_FALSE(main->SaveToFileNameLabel->text().isEmpty());
             ASSERT_TRUE(byItsAction(main->CheckRecordToFile));
             EXPECT_TRUE(main->SaveToFileNameLabel->text().isEmpty());
         }},
        {"the ZAN-HUV/JEX count", [&] {
             ASSERT_TRUE(byItsAction(huv->CheckHUV1));
             EXPECT_TRUE(huv->CheckHUV1->isChecked());
             EXPECT_TRUE(huv->TextHUV1->isEnabled());
             // Ticking the box must also leave the count field at 35, not just enable it.
             EXPECT_EQ(huv->TextHUV1->text(), QStringLiteral("35"));
             ASSERT_TRUE(byItsAction(huv->CheckHUV1));
             EXPECT_FALSE(huv->TextHUV1->isEnabled());
         }},
        {"the ZAN-GWO/LYF count", [&] {
             ASSERT_TRUE(byItsAction(gwo->CheckGWO1));
             EXPECT_TRUE(gwo->AutonumberGWO->isEnabled());
             ASSERT_TRUE(byItsAction(gwo->CheckGWO1));
             EXPECT_FALSE(gwo->AutonumberGWO->isEnabled());
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        // A fatal failure in a row ends the whole test, since later rows would start from a
        // half-changed screen; a failed EXPECT lets the rows go on. The trace names the row in
        // either case.
        ASSERT_NO_FATAL_FAILURE(r.actAndCheck());
    }
}

// A click on the option already chosen changes nothing, and runs its click behaviour once more,
// as it always did: a second click on the sector empties the key boxes again.
TEST_F(AccessibleActions, AClickOnTheChosenOptionRunsItAgain)
{
    MifarePage* mifare = main->mifarePage;
    mifare->Option1[3]->click();
    QTest::keyClicks(mifare->p[0], QStringLiteral("7b"));
    // Shows that the key box holds text, in capitals, before the second click. Without this the
    // empty box below would prove nothing.
    ASSERT_EQ(mifare->p[0]->text(), QStringLiteral("7B"));
    mifare->Option1[3]->click();
    // The option must stay chosen, so the emptied key box comes from the click itself and not from
    // a change of sector.
    EXPECT_TRUE(mifare->Option1[3]->isChecked());
    EXPECT_TRUE(mifare->p[0]->text().isEmpty());
}

}  // namespace
