/*
 * Checks the main window around the reader commands: its pages and pictures as created, which
 * controls each model enables, and what closing the port or the window leaves behind. The model is
 * the text of TypeLabel, so many tests write that caption and call ButtonOpenFun or ButtonCloseFun
 * directly; others open a port through the scripted port dialog. Enabling and hiding are checked
 * apart, since a control can be enabled and still hidden. The last tests cover the start dialog
 * and the installed fonts.
 */
#include "app/AboutDialog.h"
#include "platform/TwoRowTabs.h"
#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/console/MonitorPage.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/TypeABPage.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/console/ShellSupport.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

class ShellTest : public ReaderFixture {
protected:
    // The control's own enabled flag, whatever its frame says.
    static bool ownEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }
    // Lists the model pictures not explicitly hidden. isHidden() looks at the widget's own state,
    // so this works although most tests never show the main window; isVisible() would be false for
    // all of them.
    std::vector<int> visiblePictures() const
    {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (!main->TypeImage[size_t(i)]->isHidden()) out.push_back(i);
        return out;
    }
};

TEST_F(ShellTest, WindowHasSixPagesInOrderAndStartsWithNoReader)
{
    const QStringList captions{"磁卡", "射频卡(MIFARE)", "射频卡(TYPE A/B)", "接触式IC卡", "扩展功能", "通讯监视器"};
    const QStringList pages{"MagCardPage", "MifarePage", "TypeABPage", "ContactCardPage", "ExtraFunctionsPage", "MonitorPage"};
    ASSERT_EQ(main->SSTab1->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(main->SSTab1->tabText(i), captions[i]);
        auto* area = qobject_cast<QScrollArea*>(main->SSTab1->widget(i));  // each page scrolls on its own
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->widget()->objectName(), pages[i]);
    }
    // Picture 0 stands for no detected reader; it is also the one that returns when the port is
    // closed.
    EXPECT_EQ(visiblePictures(), std::vector<int>{0});
    for (QLabel* p : main->TypeImage) EXPECT_FALSE(p->pixmap().isNull()) << p->objectName().toStdString();
    EXPECT_TRUE(main->model().isEmpty());
    EXPECT_TRUE(main->monitorPage->CheckRecord->isHidden());
    EXPECT_TRUE(main->extraPage->OTHERFRAME4->isHidden());
    EXPECT_FALSE(main->Label2->isHidden());
    EXPECT_EQ(PortReady, kFalse);
    EXPECT_EQ(main->IRPOP->text(), "弹卡");
}

TEST_F(ShellTest, PicturesStackSoTheLaterInOrderIsSeen)
{
    // Bottom to top 0, 2, 1, 3, 5, 4: the sibling order of the pictures' container.
    const QObjectList kids = main->TypeImage[0]->parentWidget()->children();
    std::vector<int> order;
    // Other children of the container are skipped, so only the relative order of the six pictures
    // counts. Qt draws later siblings over earlier ones.
    for (QObject* k : kids)
        for (int i = 0; i < 6; ++i)
            if (k == main->TypeImage[size_t(i)]) order.push_back(i);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3, 5, 4}));
}

TEST_F(ShellTest, LoadFillsKeyBoxesFromFirstPresetAndChoosesS50)
{
    const QStringList expected{"7B", "3E", "95", "C1", "D0", "2A"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(main->mifarePage->p[size_t(i)]->text(), expected[i]);
    EXPECT_EQ(main->mifarePage->RFPasswordList->currentIndex(), 0);
    EXPECT_TRUE(main->mifarePage->RFCARDTYPEOption[0]->isChecked());
    EXPECT_EQ(RFSectorNo, 100);
    EXPECT_EQ(RFBlockNo, 100);
    // Indexes 15 and 16 are the two sides of the limit: with S50 chosen, 15 is the last usable
    // option and 16 is already disabled.
    EXPECT_FALSE(main->mifarePage->Option1[15]->isHidden());
    EXPECT_TRUE(ownEnabled(main->mifarePage->Option1[15]));
    EXPECT_FALSE(ownEnabled(main->mifarePage->Option1[16]));
}

// What ButtonOpenFun leaves, per model; '1' enabled or shown, '0' disabled or hidden.
struct EnableCase {
    // The whole caption with its "ZAN-" prefix, exactly as put into TypeLabel.
    const char* model;
    // IRPOP IRProhibit SensorState IRWeizhi McardFrame1 McardFrame2 RFcardFrame1 RFcardFrame2
    // OTHERFRAME1..4 ReadCardComm ClearReaderBuffer
    const char* enabled;
    bool myzExtras;  // DatavaliOption and Label2 shown, MYZ captions
};

TEST_F(ShellTest, EnableTableForEveryModel)
{
    // Position in the string is position in the controls array below. For ZAN-VEQ the only ones
    // are at index 8, OTHERFRAME1, and index 12, ReadCardComm.
    const EnableCase cases[] = {
        {"", "11111111111111", false},  // no model: as created, nothing touched
        {"ZAN-VEQ", "00000000100010", false}, {"ZAN-MYZ", "00001111101111", true},
        {"ZAN-NOJ", "10000011101110", false}, {"ZAN-PUX", "10001111101110", false},
        {"ZAN-RIJ", "11101111111110", false}, {"ZAN-TOQ", "11111111111110", false},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.model);
        // Each row gets a new window, so nothing enabled or hidden for the previous model can
        // carry over into this one.
        main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
        main->TypeLabel->setText(QLatin1String(c.model));
        main->ButtonOpenFun();
        // The order must match the enabled strings character for character. A control added here
        // needs a character in every row, or the loop below reads past the end of the strings.
        const QWidget* controls[] = {main->IRPOP,
                                     main->IRProhibit,
                                     main->SensorState,
                                     main->IRWeizhi,
                                     main->magPage->McardFrame1,
                                     main->magPage->McardFrame2,
                                     main->mifarePage->RFcardFrame1,
                                     main->typeABPage->RFcardFrame2,
                                     main->extraPage->OTHERFRAME1,
                                     main->extraPage->OTHERFRAME2,
                                     main->extraPage->OTHERFRAME3,
                                     main->extraPage->OTHERFRAME4,
                                     main->magPage->ReadCardComm,
                                     main->magPage->ClearReaderBuffer};
        for (size_t i = 0; i < std::size(controls); ++i)
            EXPECT_EQ(ownEnabled(controls[i]), c.enabled[i] == '1') << controls[i]->objectName().toStdString();
        // With no model these three stay visible as created, even though myzExtras is false; a
        // known model other than ZAN-MYZ hides them.
        const bool none = QLatin1String(c.model).isEmpty();
        EXPECT_EQ(main->magPage->DatavaliOption[0]->isHidden(), !none && !c.myzExtras);
        EXPECT_EQ(main->magPage->DatavaliOption[1]->isHidden(), !none && !c.myzExtras);
        EXPECT_EQ(main->Label2->isHidden(), !none && !c.myzExtras);
        EXPECT_EQ(main->magPage->RCommand->text(), c.myzExtras ? "连续读卡(允许主动上传)" : "连续读卡");
        EXPECT_EQ(main->magPage->RsCommand->text(), c.myzExtras ? "停止(禁止主动上传)" : "停止");
        // The casts give the braced list a single element type, which the range loop needs; these
        // controls stay enabled for every row.
        for (const QWidget* w : {static_cast<const QWidget*>(main->monitorPage->ExuteCommandBtn),
                                 static_cast<const QWidget*>(main->contactPage->PowerOnBtn),
                                 static_cast<const QWidget*>(main->contactPage->PowerOffBtn),
                                 static_cast<const QWidget*>(main->contactPage->SSTab2), static_cast<const QWidget*>(main->FrameComm),
                                 static_cast<const QWidget*>(main->IRRESET), static_cast<const QWidget*>(main->IRCLOSECOM)})
            EXPECT_TRUE(ownEnabled(w)) << w->objectName().toStdString();
        // Holds even for ZAN-MYZ, whose row expects this frame to be enabled: enabling it does not
        // show it.
        EXPECT_TRUE(main->extraPage->OTHERFRAME4->isHidden());
        EXPECT_TRUE(main->monitorPage->CheckRecord->isHidden());
    }
}

TEST_F(ShellTest, EnableTableOverridesAnEarlierModel)
{
    // A ZAN-MYZ leaves its extras; a later ZAN-TOQ takes them away again, ReadCardComm excepted.
    main->TypeLabel->setText(QStringLiteral("ZAN-VEQ"));
    main->ButtonOpenFun();
    main->TypeLabel->setText(QStringLiteral("ZAN-MYZ"));
    main->ButtonOpenFun();
    EXPECT_TRUE(ownEnabled(main->magPage->ReadCardComm));
    // Switched off by hand because a new window has it enabled already. It staying off after
    // ZAN-TOQ shows that ButtonOpenFun does not touch it for that model, so the '1' in the table
    // is only its created state.
    main->magPage->ReadCardComm->setEnabled(false);
    main->TypeLabel->setText(QStringLiteral("ZAN-TOQ"));
    main->ButtonOpenFun();
    EXPECT_FALSE(ownEnabled(main->magPage->ReadCardComm));
    EXPECT_FALSE(ownEnabled(main->magPage->ClearReaderBuffer));
    EXPECT_TRUE(main->magPage->DatavaliOption[0]->isHidden());
    EXPECT_TRUE(main->Label2->isHidden());
}

TEST_F(ShellTest, CloseFunLeavesOnlyTheContinuousTestFrame)
{
    main->ButtonCloseFun();  // no model: nothing happens
    EXPECT_TRUE(ownEnabled(main->FrameComm));

    main->TypeLabel->setText(QStringLiteral("ZAN-VEQ"));
    // Starting with McardFrame2 disabled makes the later check meaningful: ButtonCloseFun must
    // switch that frame on, not merely leave it.
    main->ButtonOpenFun();  // McardFrame2 off for a ZAN-VEQ
    main->ButtonCloseFun();
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             main->monitorPage->ExuteCommandBtn, main->FrameComm, main->magPage->McardFrame1, main->mifarePage->RFcardFrame1,
             main->typeABPage->RFcardFrame2, main->extraPage->OTHERFRAME1, main->extraPage->OTHERFRAME2,
             main->extraPage->OTHERFRAME3, main->extraPage->OTHERFRAME4, main->magPage->ClearReaderBuffer,
             main->contactPage->PowerOnBtn, main->contactPage->PowerOffBtn, main->contactPage->SSTab2})
        EXPECT_FALSE(ownEnabled(w)) << w->objectName().toStdString();
    EXPECT_TRUE(ownEnabled(main->magPage->McardFrame2));
    EXPECT_TRUE(ownEnabled(main->magPage->ReadCardComm));  // left alone
    EXPECT_TRUE(ownEnabled(main->EXITGRM));
    EXPECT_TRUE(ownEnabled(main->SSTab1));
}

TEST_F(ShellTest, ClosePortKeepsEnablingButClearsModelDisplay)
{
    // The answer has to be queued first, since the port dialog runs inside the open click handler.
    ui.dialogSteps.push_back(portDialogOk());
    main->onIROpencomClicked();
    ASSERT_EQ(main->model(), "ZAN-TOQ");
    ASSERT_TRUE(ownEnabled(main->IRWeizhi));

    main->onIRCLOSECOMClicked();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(PortReady, kFalse);
    EXPECT_TRUE(main->model().isEmpty());
    EXPECT_EQ(visiblePictures(), std::vector<int>{0});
    EXPECT_TRUE(ownEnabled(main->IRWeizhi));  // the last model's enabling stays
    // The caption set for ZAN-TOQ also survives the close; a new window says "弹卡" here.
    EXPECT_EQ(main->IRPOP->text(), "走卡位");

    // Without a model neither operation changes anything.
    main->ButtonCloseFun();
    EXPECT_TRUE(ownEnabled(main->FrameComm));
    // Disabled by hand because ZAN-TOQ would enable it. Staying disabled shows that ButtonOpenFun
    // returns without effect once the caption is empty.
    main->IRWeizhi->setEnabled(false);
    main->ButtonOpenFun();
    EXPECT_FALSE(ownEnabled(main->IRWeizhi));

    // A command now refuses for want of a port.
    ReaderReply reply;
    EXPECT_EQ(main->exchange(ReaderFrame(0x30, 0x30), reply), kExchangeFailed);
    EXPECT_EQ(ui.boxes.back().text, "请先设置串口");

    main->onIRCLOSECOMClicked();  // closing twice shows nothing
    // The one box is the port warning from exchange() above, so neither close added another.
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(ShellTest, ExitAndWindowCloseCloseThePort)
{
    connect();
    main->onEXITGRMClicked();
    EXPECT_FALSE(main->MSComm1.PortOpen());

    // A fresh window tests the second way out, closing the window itself, independently of the
    // exit button.
    main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
    connect();
    main->show();
    main->close();
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ShellTest, AboutDialogOffersBothConsoles)
{
    AboutDialog about;
    EXPECT_EQ(about.Command1->text(), "读卡器");
    EXPECT_EQ(about.Command2->text(), "发卡机");
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    // Starts as None so that Dispenser can only have arrived through the signal.
    AboutDialog::Choice chosen = AboutDialog::None;
    QObject::connect(&about, &AboutDialog::chosen, [&](AboutDialog::Choice c) { chosen = c; });
    about.show();
    about.Command2->click();
    EXPECT_EQ(chosen, AboutDialog::Dispenser);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(ShellTest, SimplifiedChineseFontIsInstalled)
{
    // Without one every Chinese caption renders as empty boxes.
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
}
