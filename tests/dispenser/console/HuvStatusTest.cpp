/*
 * Checks how status characters turn into texts, flags, counters and the drawn card path. The first
 * tests feed characters straight into the AP and RF decoders without a port; the later ones let
 * the poll or the status buttons fetch them from the simulator. The decoders share the page's
 * pending flags IssuingHUV and CapturingHUV, which say whether a completion or an error belongs to
 * a command, and CanIssueHUV and CanCaptureHUV, which say what may be done next. Labels 5 to 7
 * hold the issue commands, successes and errors, and label 8 the issue error rate.
 */
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/console/HuvFixture.h"

#include <QCheckBox>
#include <optional>

using HuvStatusTest = HuvFixture;

namespace {

// The six path lines, then the upper and the lower stack, as '1' shown and '0' hidden.
QString drawn(HuvPage& p)
{
    QString s;
    for (int i : {17, 18, 19, 20, 21, 22, 11, 14}) s += p.drawing->lineShown(QStringLiteral("LineHUV%1").arg(i)) ? '1' : '0';
    return s;
}

}  // namespace

TEST_F(HuvStatusTest, DecodesFromATableOfStatusCharacters)
{
    struct Case {
        const char* status;  // four AP characters, or three RF ones
        int target;
        QStringList texts;
        bool canIssue, canCapture;
        const char* drawing;  // starting from "10101011"
        bool fakaEnabled;     // starting enabled
    };
    // Each character adds its own part: "1400" lists the full capture bin from the '1' and the
    // running capture from the '4'. IssueTargetHUV affects only the drawing, as the three "0001"
    // rows show: same text and flags, but targets 5, 3 and 0 draw the card at the sixth line, the
    // fifth line or not at all.
    const Case cases[] = {
        {"0000", 5, {"卡箱足卡", "等待发卡"}, true, false, "11111111", true},
        {"0800", 5, {"正在发卡"}, false, false, "10101011", false},
        {"1400", 5, {"回收槽满", "正在收卡"}, false, false, "10101011", false},
        {"0001", 5, {"卡停在卡机口"}, false, true, "00000111", true},
        {"0001", 3, {"卡停在卡机口"}, false, true, "00001011", true},
        {"0001", 0, {"卡停在卡机口"}, false, true, "10101011", true},
        {"0002", 2, {}, false, true, "00100011", true},
        {"0003", 4, {"卡停在读卡位置"}, true, true, "00010011", true},
        {"0004", 5, {"卡巳预发", "等待发卡"}, true, false, "10000011", true},
        {"0006", 1, {}, false, true, "01000011", true},
        {"0006", 5, {}, false, true, "10101011", true},
        {"0018", 5, {"卡箱预空", "卡箱空"}, false, false, "00000000", true},
        {"0009", 5, {"卡箱空"}, false, true, "00000100", true},
        {"000A", 5, {}, true, true, "00100011", true},
        {"000B", 5, {"卡箱空"}, true, true, "00010011", true},
        {"000C", 5, {"卡箱空"}, true, true, "10000011", true},
        {"000E", 5, {"卡箱空"}, true, true, "01000011", true},
        {"0020", 5, {"夹卡"}, true, false, "00000011", false},
        {"0040", 5, {"重叠卡"}, true, false, "00000011", false},
        {"2000", 5, {"发卡机警告"}, true, false, "00000011", true},
        {"000a", 5, {}, false, false, "10101011", true},  // case matters: unknown, flags kept
        // RF: no dispenser condition, and some positions leave the flags alone.
        {"00A", 5, {}, false, false, "00100011", true},
        {"003", 4, {"卡停在读卡位置"}, false, true, "00010011", true},
        {"02B", 5, {"发卡器夹卡", "卡箱空"}, false, true, "00010011", true},
        {"800", 5, {"正在发卡"}, true, false, "00000011", true},
        {"000", 5, {"卡箱足卡", "等待发卡"}, true, false, "11111111", true},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromLatin1(c.status);
        page->IssueTargetHUV = c.target;
        // A decode can leave flags untouched, so each row starts with all of them false; otherwise
        // the result would depend on the row before.
        page->IssuingHUV = page->CapturingHUV = page->LastIssueOKHUV = page->LastCaptureOKHUV = false;
        page->CanIssueHUV = page->CanCaptureHUV = false;
        page->FakaHUV->setEnabled(true);
        // This and the next two calls draw "10101011", a pattern no card position produces. A row
        // that expects it back proves that the decode left the drawing alone.
        page->LINE_displayHUV(true, false, true, false, true, false);
        page->LineHigh_displayHUV(true);
        page->LineLow_displayHUV(true);
        if (s.size() == 4) page->AP_Status_ProcessHUV(s[0], s[1], s[2], s[3]);
        else page->RF_Status_ProcessHUV(s[0], s[1], s[2]);
        EXPECT_EQ(listed(), c.texts) << c.status << " target " << c.target;
        EXPECT_EQ(page->CanIssueHUV, c.canIssue) << c.status;
        EXPECT_EQ(page->CanCaptureHUV, c.canCapture) << c.status;
        EXPECT_EQ(drawn(*page), QString::fromLatin1(c.drawing)) << c.status << " target " << c.target;
        EXPECT_EQ(page->FakaHUV->isEnabled(), c.fakaEnabled) << c.status;
    }
    // No issue was pending in any row, so even a card at the outlet must not count as a success.
    EXPECT_EQ(label(6), QStringLiteral("0"));
}

TEST_F(HuvStatusTest, CompletionsCountOnlyInTheApDecode)
{
    page->IssuingHUV = true;
    // The RF decode settles the pending issue and remembers it as successful, but leaves the
    // counter at 0. That remembered result is why the AP decode below lists the success twice.
    page->RF_Status_ProcessHUV('0', '0', '1');
    EXPECT_EQ(label(6), QStringLiteral("0"));
    EXPECT_FALSE(page->IssuingHUV);
    EXPECT_TRUE(page->LastIssueOKHUV);

    // The last result is listed again, then the completion itself.
    page->IssuingHUV = true;
    // With three commands and no errors the rate in label 8 comes out as 0.
    page->LabelHUV[5]->setText(QStringLiteral("3"));
    page->AP_Status_ProcessHUV('0', '0', '0', '1');
    EXPECT_EQ(listed(), (QStringList{"发卡成功", "发卡成功", "卡停在卡机口"}));
    EXPECT_EQ(label(6), QStringLiteral("1"));
    EXPECT_EQ(label(8), QStringLiteral("0"));
}

TEST_F(HuvStatusTest, ErrorsCountAndRatesAreComputedInFloatingPoint)
{
    struct Case {
        const char* s2;
        bool pending;
        int commands, errorsBefore;
        const char *errorLabel, *rate;
    };
    // The rate is errors after the decode over commands, in percent with at most two decimals: 2
    // of 3 gives 66.67 and 1 of 4 gives a plain 25. With zero commands there is nothing to divide
    // by, so the error is counted and the old rate text stays.
    const Case cases[] = {
        {"2", true, 3, 0, "1", "33.33"},
        {"2", true, 0, 0, "1", "keep"},   // counters cleared while the issue was pending
        {"2", false, 4, 1, "1", "25"},    // not pending: nothing counted, the rate recomputed
        {"1", true, 3, 1, "2", "66.67"},
        {"2", true, 70000, 69999, "70000", "100"},  // beyond 16 bits
    };
    for (const auto& c : cases) {
        const bool capture = c.s2[0] == '1';
        // The capture counters have their own labels: commands in 12, errors in 10 and the rate in
        // 9, against 5, 7 and 8 for issues.
        const int commands = capture ? 12 : 5, errors = capture ? 10 : 7, rate = capture ? 9 : 8;
        page->LabelHUV[size_t(commands)]->setText(QString::number(c.commands));
        page->LabelHUV[size_t(errors)]->setText(QString::number(c.errorsBefore));
        // A marker that is no number, so a rate label the decode did not write can be told from
        // one it did.
        page->LabelHUV[size_t(rate)]->setText(QStringLiteral("keep"));
        (capture ? page->CapturingHUV : page->IssuingHUV) = c.pending;
        page->AP_Status_ProcessHUV('0', QChar::fromLatin1(c.s2[0]), '0', '0');
        EXPECT_EQ(label(errors), QString::fromLatin1(c.errorLabel)) << c.s2 << c.commands;
        EXPECT_EQ(label(rate), QString::fromLatin1(c.rate)) << c.s2 << c.commands;
        EXPECT_EQ(listed().front(), capture ? QStringLiteral("收卡错误") : QStringLiteral("发卡错误"));
    }
}

TEST_F(HuvStatusTest, PollTicksSilentlyAndDrivesTheButtons)
{
    setPort();
    ui.clear();
    main->clearMonitor();
    // Long enough for the first tick at 1500 ms, after which the timer goes over to its working
    // interval of 500 ms.
    run(2000);
    EXPECT_TRUE(main->monitorText().isEmpty());
    EXPECT_EQ(page->TimerHUV->interval(), 500);
    EXPECT_TRUE(page->FakaHUV->isEnabled());
    EXPECT_FALSE(page->ShoukaHUV->isEnabled());
    EXPECT_EQ(listed(), (QStringList{"卡箱足卡", "等待发卡"}));
    EXPECT_TRUE(page->ZANHUVBACKVELUE->text().isEmpty());

    // A card left at the outlet by an issue: the poll sees it, and the decode recommends capture.
    page->FakaHUV->click();
    EXPECT_EQ(label(5), QStringLiteral("1"));
    run(3000);
    EXPECT_EQ(label(6), QStringLiteral("1"));
    EXPECT_TRUE(page->CardInPathHUV);
    EXPECT_TRUE(page->ShoukaHUV->isEnabled());
    // In the table above the decode of a card at the outlet leaves FakaHUV enabled and only clears
    // CanIssueHUV, so the disabling seen here comes from outside the decode.
    EXPECT_FALSE(page->FakaHUV->isEnabled());
    EXPECT_TRUE(page->drawing->lineShown(QStringLiteral("LineHUV22")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(HuvStatusTest, ClosedPortStopsThePollWithOneBox)
{
    setPort();
    // The port is closed behind the page's back, so the poll is still active and meets the closed
    // port at its next tick.
    page->MSCommHUV.setPortOpen(false);
    ui.clear();
    // Three seconds would hold several ticks; a single box therefore shows that the first failing
    // tick stopped the timer.
    run(3000);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口！"));
    EXPECT_FALSE(page->TimerHUV->isActive());
}

TEST_F(HuvStatusTest, StatusButtonsShowTheReplyAndDecodeByLength)
{
    setPort();
    struct Case {
        const char* button;
        std::optional<HuvSim::Fault> fault;
        const char* back;
        bool decoded;
    };
    const Case cases[] = {
        {"APHUV", std::nullopt, "0000", true},
        {"APHUV", HuvSim::Fault::Trailing, "0000", true},  // a tenth byte is shown and ignored
        {"RFHUV", std::nullopt, "000", true},
        {"RFHUV", HuvSim::Fault::Trailing, "", false},     // nine bytes: shown, not decoded
        {"APHUV", HuvSim::Fault::ShortReply, "", false},
        {"APHUV", HuvSim::Fault::Nak, "", false},
    };
    for (const auto& c : cases) {
        if (c.fault) sim.injectNext(*c.fault);
        main->clearMonitor();
        // Stopped beforehand so that finding it active after the click shows the button handler
        // started it again, even after a refused or short reply.
        page->TimerHUV->stop();
        find<QPushButton>(QLatin1String(c.button))->click();
        // The order of the rows matters: the undecoded RF reply follows a decoded one, so the
        // empty text and the empty list prove that a click clears the previous result.
        EXPECT_EQ(page->ZANHUVBACKVELUE->text(), QString::fromLatin1(c.back)) << c.button;
        EXPECT_EQ(listed().isEmpty(), !c.decoded) << c.button;
        EXPECT_TRUE(page->TimerHUV->isActive());
        EXPECT_TRUE(page->CommIdleHUV);
        // A NAK brings no reply and a short reply is not shown, so only these two faults keep the
        // RD line off the monitor.
        const bool replyShown = c.fault != HuvSim::Fault::Nak && c.fault != HuvSim::Fault::ShortReply;
        EXPECT_EQ(main->monitorText().contains(QStringLiteral("RD: 02 53 46 ")), replyShown) << c.button;
    }
    EXPECT_TRUE(ui.boxes.empty());
}
