/*
 * Tests the dialogs that choose how a card may enter, for three reader models. For ZAN-TOQ and
 * ZAN-RIJ the console first reads the reader's status, ticks the modes reported there, and on OK
 * sends command 2F with the modes chosen. ZAN-PUX has a simpler dialog and frame and skips the
 * status read. The choice passes from dialog to console through the globals EntryChoice and
 * RearEntryChoice. Each test queues a dialog step, starts the action and then looks at the frames
 * sent and the box shown.
 */
#include "MoveFixture.h"

#include "reader/commands/IRProhibitOptionFormPUX.h"
#include "reader/commands/IRProhibitOptionFormRIJ.h"
#include "reader/commands/IRProhibitOptionFormTOQ.h"
#include "reader/console/MonitorPage.h"
#include "reader/link/ReaderBoxes.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class EntryControl : public CardPathFixture {
protected:
    // The numbers of the ticked options of an entry dialog.
    static std::vector<int> ticked(const OptionForm& d)
    {
        std::vector<int> out;
        // Options are numbered from 1. In the ZAN-TOQ dialog 1 to 4 are the front modes and 5 and
        // 6 the rear ones, so two entries are expected there.
        for (int n = 1; n <= d.optionCount(); ++n)
            if (d.Option(n)->isChecked()) out.push_back(n);
        return out;
    }
};

TEST_F(EntryControl, DialogPreselectsTheReportedModes)
{
    struct Case {
        const char* model;
        int front, rear;  // what the reader reports
        std::vector<int> expected;
    };
    // A front mode ticks the option of the same number, and a rear mode r ticks option 4 + r:
    // modes 3 and 2 give options 3 and 6. The ZAN-RIJ dialog offers three front modes and no rear
    // ones.
    const Case cases[] = {
        {"TOQ", 1, 1, {1, 5}}, {"TOQ", 2, 2, {2, 6}}, {"TOQ", 3, 2, {3, 6}}, {"TOQ", 4, 1, {4, 5}},
        {"RIJ", 1, 1, {1}},    {"RIJ", 2, 1, {2}},    {"RIJ", 3, 1, {3}},
        {"RIJ", 4, 1, {1}},  // the magnetic-signal mode is not offered: the start option stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.front) + "/" + std::to_string(c.rear));
        useModel(QLatin1String(c.model));
        path().frontEntry = c.front;
        path().rearEntry = c.rear;
        std::vector<int> seen;
        bool magneticEnabled = true;
        onDialog<OptionForm>([&](OptionForm& d) {
            seen = ticked(d);
            magneticEnabled = d.Option(2)->isEnabled();
            // Both globals are 0 while the dialog is open; a confirmed choice is what fills them.
            EXPECT_EQ(EntryChoice, 0);
            EXPECT_EQ(RearEntryChoice, 0);
        });
        main->onIRProhibitClicked();
        EXPECT_EQ(seen, c.expected);
        // Only the ZAN-RIJ dialog keeps the magnetic-card mode from being chosen anew.
        EXPECT_EQ(magneticEnabled, c.model == std::string("TOQ"));
        EXPECT_EQ(ui.dialogsRun.back(), QStringLiteral("IRProhibitOptionForm") + QLatin1String(c.model));
    }
}

TEST_F(EntryControl, OptionCaptionsAreTheDialogsOwn)
{
    // The front's first caption carries a line break, leaving an empty second line under it.
    const std::vector<QString> front{QStringLiteral("禁止进卡\r\n"), QStringLiteral("磁卡方式进卡"), QStringLiteral("开关方式进卡"),
                                     QStringLiteral("磁信号方式进卡")};
    for (const char* model : {"RIJ", "TOQ"}) {
        SCOPED_TRACE(model);
        useModel(QLatin1String(model));
        std::vector<QString> captions;
        onDialog<OptionForm>([&](OptionForm& d) {
            for (int n = 1; n <= d.optionCount(); ++n) captions.push_back(d.Option(n)->text());
        });
        main->IRProhibit->click();
        const bool toq = model == std::string("TOQ");
        // ZAN-RIJ shows the first three front captions; ZAN-TOQ shows all four, followed by its
        // two rear ones.
        std::vector<QString> expected(front.begin(), front.begin() + (toq ? 4 : 3));
        if (toq) expected.insert(expected.end(), {QStringLiteral("允许后端进卡"), QStringLiteral("禁止后端进卡")});
        EXPECT_EQ(captions, expected);
    }
}

TEST_F(EntryControl, TOQSendsTheChosenModesAndReadsOffsetThree)
{
    useModel(QStringLiteral("TOQ"));
    path().frontEntry = 3;
    path().rearEntry = 2;
    bool keptDuringDialog = false;
    onDialog<IRProhibitOptionFormTOQ>([&](IRProhibitOptionFormTOQ& d) {
        // Noted while the dialog is open, because the box is unticked again by the time the action
        // ends.
        keptDuringDialog = main->monitorPage->CheckRecord->isChecked();
        // OK is pressed without touching an option, so the modes just read from the reader are
        // sent back.
        d.Command1->click();
        EXPECT_FALSE(d.isVisible());
    });
    main->IRProhibit->click();
    const auto status = frame({0x02, 0x00, 0x02, 0x31, 0x30, 0x03});
    // Front mode 3 goes out as 33. Rear option 2 goes out as 31, so the rear byte is one less than
    // 30 hex plus the option number.
    const auto entry = frame({0x02, 0x00, 0x03, 0x2F, 0x33, 0x31, 0x03});
    EXPECT_EQ(framesSent(), (std::vector<std::vector<uint8_t>>{status, entry}));
    EXPECT_EQ(EntryChoice, 3);
    EXPECT_EQ(RearEntryChoice, 2);
    // The reply is 2F 33 31 'Y': offset 2 holds the rear byte, the status stands at offset 3.
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置进卡方式成功"));
    EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("设置进卡方式"));
    EXPECT_EQ(ui.boxes.at(0).icon, MsgIcon::Information);
    // Both exchanges stay together on the monitor; the keep-record box ends unticked.
    EXPECT_TRUE(keptDuringDialog);
    EXPECT_FALSE(main->monitorPage->CheckRecord->isChecked());
    const QString monitor = main->monitorPage->SDTDText->toPlainText();
    EXPECT_TRUE(monitor.contains(QStringLiteral("SD: 02 00 02 31 30 03")));
    EXPECT_TRUE(monitor.contains(QStringLiteral("SD: 02 00 03 2F 33 31 03")));

    // Every front mode with either rear choice goes out as 0x30 + mode and 0x30 / 0x31.
    for (int front = 1; front <= 4; ++front) {
        for (int rear = 1; rear <= 2; ++rear) {
            sim->clearReceived();
            ui.clear();
            onDialog<IRProhibitOptionFormTOQ>([&](IRProhibitOptionFormTOQ& d) {
                d.Option(front)->click();
                // The rear options follow the four front ones, so rear 1 is option 5 and rear 2 is
                // option 6.
                d.Option(4 + rear)->click();
                d.Command1->click();
            });
            main->onIRProhibitClicked();
            EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x03, 0x2F, uint8_t(0x30 + front), uint8_t(rear == 1 ? 0x30 : 0x31), 0x03}));
            // The simulated reader has taken over the modes, so the next round's dialog starts
            // from them.
            EXPECT_EQ(path().frontEntry, front);
            EXPECT_EQ(path().rearEntry, rear);
        }
    }
    // The 'N' waits in a queue for command 2F, so the status read before the dialog does not use
    // it up.
    path().nextStatus[0x2F].push_back('N');
    ui.clear();
    onDialog<IRProhibitOptionFormTOQ>([](IRProhibitOptionFormTOQ& d) { d.Command1->click(); });
    main->onIRProhibitClicked();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置进卡方式失败"));
}

TEST_F(EntryControl, RIJSendsTheModeAndReadsOffsetTwo)
{
    useModel(QStringLiteral("RIJ"));
    path().frontEntry = 1;
    onDialog<IRProhibitOptionFormRIJ>([](IRProhibitOptionFormRIJ& d) {
        d.Option(3)->click();
        d.Command1->click();
    });
    main->onIRProhibitClicked();
    // The frame is as long as the ZAN-TOQ one, with a fixed 31 where that model has its rear byte.
    // The reply's status is read one place earlier, at offset 2.
    EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x03, 0x2F, 0x33, 0x31, 0x03}));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置进卡方式成功"));
    EXPECT_EQ(path().frontEntry, 3);

    // A mode reported as magnetic-card entry is preselected and can be sent again.
    path().frontEntry = 2;
    path().nextStatus[0x2F].push_back('N');
    ui.clear();
    // Mode 2 cannot be clicked in this dialog, but it is already ticked from the status read, so
    // OK alone sends 32.
    onDialog<IRProhibitOptionFormRIJ>([](IRProhibitOptionFormRIJ& d) { d.Command1->click(); });
    main->onIRProhibitClicked();
    EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x03, 0x2F, 0x32, 0x31, 0x03}));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置进卡方式失败"));
}

TEST_F(EntryControl, FailedStatusReadStillOpensTheDialog)
{
    useModel(QStringLiteral("TOQ"));
    // First of the run: the start options.
    sim->injectNext({ReaderSim::FaultKind::Silence});
    std::vector<int> seen;
    onDialog<OptionForm>([&](OptionForm& d) { seen = ticked(d); });
    main->onIRProhibitClicked();
    EXPECT_EQ(seen, (std::vector<int>{1, 5}));
    // The failed read shows its error box, and the dialog opens all the same.
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    // After a good read, a failed one keeps the modes last reported.
    path().frontEntry = 2;
    path().rearEntry = 2;
    // The step does nothing; this round is needed for its successful status read, which stores the
    // modes 2 and 2.
    onDialog<OptionForm>([](OptionForm&) {});
    main->onIRProhibitClicked();
    sim->injectNext({ReaderSim::FaultKind::Negative, 2});
    // Options 2 and 6 show that the stored modes were used; the start options would have been 1
    // and 5.
    onDialog<OptionForm>([&](OptionForm& d) { seen = ticked(d); });
    main->onIRProhibitClicked();
    EXPECT_EQ(seen, (std::vector<int>{2, 6}));
}

TEST_F(EntryControl, CancelSendsOnlyTheStatusRead)
{
    useModel(QStringLiteral("TOQ"));
    onDialog<IRProhibitOptionFormTOQ>([](IRProhibitOptionFormTOQ& d) { d.Command2->click(); });
    main->onIRProhibitClicked();
    // The status read comes before the dialog opens, so cancelling cannot prevent it; the 2F frame
    // is what stays away.
    EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{frame({0x02, 0x00, 0x02, 0x31, 0x30, 0x03})});
    EXPECT_TRUE(ui.boxes.empty());
    // The keep-record box is unticked after a cancel too, not just after a completed setting.
    EXPECT_FALSE(main->monitorPage->CheckRecord->isChecked());
}

TEST_F(EntryControl, PUXDialogAndFrames)
{
    useModel(QStringLiteral("PUX"));
    // The byte runs against the option number: option 1 sends 31 and forbids entry, option 2 sends
    // 30 and allows it.
    const std::pair<int, uint8_t> choices[] = {{1, 0x31}, {2, 0x30}};
    for (const auto& [option, byte] : choices) {
        sim->clearReceived();
        ui.clear();
        onDialog<IRProhibitOptionFormPUX>([&](IRProhibitOptionFormPUX& d) {
            EXPECT_TRUE(d.Option(1)->isChecked());
            // This holds in the second round as well, after a choice was confirmed in the first.
            EXPECT_EQ(EntryChoice, 0);
            d.Option(option)->click();
            d.Command1->click();
        });
        main->onIRProhibitClicked();
        // No status read before it.
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{frame({0x02, 0x00, 0x02, 0x2F, byte, 0x03})});
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置进卡方式成功"));
        EXPECT_EQ(path().puxEntryAllowed, option == 2);
    }
    sim->clearReceived();
    onDialog<IRProhibitOptionFormPUX>([](IRProhibitOptionFormPUX& d) { d.Command2->click(); });
    main->onIRProhibitClicked();
    // With no status read in front of the dialog, a cancel leaves the line completely quiet.
    EXPECT_TRUE(framesSent().empty());
}

TEST_F(EntryControl, OtherModelsAndNoPort)
{
    useModel(QStringLiteral("NOJ"));
    main->onIRProhibitClicked();
    // For ZAN-NOJ the action ends without a frame, a dialog or a message.
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.dialogsRun.empty());
    EXPECT_TRUE(ui.boxes.empty());

    PortReady = kFalse;
    // Setting the label is enough for the console to take the model as ZAN-TOQ, so what stops both
    // actions below is PortReady.
    main->TypeLabel->setText(QStringLiteral("ZAN-TOQ"));
    main->onIRProhibitClicked();
    main->onIRWeizhiClicked();
    // Each of the two actions shows its own message, and neither gets as far as opening a dialog.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("请先设置串口"));
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("请先设置串口"));
    EXPECT_TRUE(ui.dialogsRun.empty());
}

}  // namespace
