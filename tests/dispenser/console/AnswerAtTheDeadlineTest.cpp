// Every reply wait of the dispenser console with the dispenser's answer landing exactly as the
// wait runs out, and the exchange after it, on the manual clock.
#include "dispenser/console/ComPortSetHUV.h"
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "sim/dispenser/GwoSim.h"
#include "sim/dispenser/HuvSim.h"
#include "support/DispenserFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <functional>

namespace {

// Both dispenser pages set up: ZAN-HUV/JEX on COM2, ZAN-GWO/LYF on COM3.
class AnswerAtTheDeadline : public DispenserFixture {
protected:
    void SetUp() override
    {
        DispenserFixture::SetUp();
        ports.attach(2, huv);
        ports.attach(3, gwo);
        huvPage = main->huvPage;
        gwoPage = main->gwoPage;
        dispenserPortSet(ui, huvPage->ComSetHUV, QStringLiteral("COM2"));
        dispenserPortSet(ui, gwoPage->ComSetGWO, QStringLiteral("COM3"));
        ASSERT_TRUE(huvPage->MSCommHUV.PortOpen());
        ASSERT_TRUE(gwoPage->MSCommGWO.PortOpen());
    }
    void answerPromptly()
    {
        gwo.answerDelayMs = 5;
        huv.ackDelayMs = 5;
        huv.replyDelayMs = 10;
    }
    void probe()
    {
        ComPortSetHUV dialog(*main, *huvPage, main.get());
        dialog.PortCombo->setCurrentText(QStringLiteral("COM2"));
        dialog.onCommand1Clicked();
    }

    HuvSim huv;
    GwoSim gwo;
    HuvPage* huvPage = nullptr;
    GwoPage* gwoPage = nullptr;
};

}  // namespace

// Each wait decides by its own rule: the GWO command reads the three bytes and refuses them (its
// next exchange does not discard input first); the GWO status query refuses without reading and
// discards the input; the HUV link reads the late ACK and refuses it; the HUV reply waits and the
// port dialog's probe count a time-out and leave the reply for the next exchange to discard. The
// probe reads the reply that lands on its deadline and refuses it: the port holds it as the box
// comes up, where a reply 1 ms later would not be there yet.
TEST_F(AnswerAtTheDeadline, EachWaitRefusesItAndTheNextExchangeGetsItsOwn)
{
    const QString notFound = QStringLiteral("未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。");
    const QStringList huvReady{QStringLiteral("卡箱足卡"), QStringLiteral("等待发卡")};
    struct Row {
        const char* caller;
        std::function<void()> late;  // makes the answer land on the wait's deadline
        int64_t landsAtMs;           // from the frame
        std::function<void()> exchange;
        bool gwoPort;
        const char* monitor;
        int left;  // bytes left in the input; for a port the failure closes, as its box comes up
        bool closes;
        QString box;
        QStringList decodedNext;  // the status list after the next exchange
    };
    const Row rows[] = {
        {"ZAN-GWO/LYF command (复位(RS)): a NAK", [&] { gwo.answerDelayMs = 2000; gwo.injectNext(GwoSim::Fault::Nak); }, 2000,
         [&] { gwoPage->RSGWO->click(); }, true, "SD: 02 31 35 52 53 03 04 \r\nRD: \r\n", 0, false, {}, {QStringLiteral("复位成功")}},
        {"ZAN-GWO/LYF status query (查状态(AP))", [&] { gwo.answerDelayMs = 2000; }, 2000, [&] { gwoPage->APGWO->click(); }, true,
         "SD: 02 31 35 41 50 03 14 \r\n\r\n", 0, false, {}, {QStringLiteral("等待发卡")}},
        {"ZAN-GWO/LYF poll", [&] { gwo.answerDelayMs = 2000; }, 2000, [&] { gwoPage->onTimerGWOTick(); }, true, "", 0, false, {},
         {QStringLiteral("等待发卡")}},
        {"ZAN-HUV/JEX link's ACK (高级查状态(AP))", [&] { huv.ackDelayMs = 4000; }, 4000, [&] { huvPage->APHUV->click(); }, false,
         "SD: 02 41 50 03 10 \r\nRD: \r\n", 0, false, {}, huvReady},
        {"ZAN-HUV/JEX silent link's ACK (poll)", [&] { huv.ackDelayMs = 5000; }, 5000, [&] { huvPage->onTimerHUVTick(); }, false,
         "", 0, false, {}, huvReady},
        // The ACK comes after 5 ms; the reply deadline is then 4 s ahead, taken to a whole second.
        {"ZAN-HUV/JEX AP reply", [&] { huv.replyDelayMs = 3995; }, 4000, [&] { huvPage->APHUV->click(); }, false,
         "SD: 02 41 50 03 10 \r\nRD: 06\r\nSD: 05\r\n", 9, false, {}, huvReady},
        {"ZAN-HUV/JEX RF reply", [&] { huv.replyDelayMs = 3995; }, 4000, [&] { huvPage->RFHUV->click(); }, false,
         "SD: 02 52 46 03 15 \r\nRD: 06\r\nSD: 05\r\n", 8, false, {}, huvReady},
        {"ZAN-HUV/JEX poll's reply", [&] { huv.replyDelayMs = 4995; }, 5000, [&] { huvPage->onTimerHUVTick(); }, false, "", 9, false, {},
         huvReady},
        // The probe's deadline is 3 s after the ENQ exactly.
        {"ZAN-HUV/JEX port dialog's probe", [&] { huv.replyDelayMs = 3000; }, 3005, [&] { probe(); }, false,
         "SD: 02 41 50 03 10 \r\nRD: 06\r\nSD: 05\r\n", 9, true, notFound, huvReady},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caller);
        CommPort& port = r.gwoPort ? gwoPage->MSCommGWO : huvPage->MSCommHUV;
        QListWidget* list = r.gwoPort ? gwoPage->ListGWO1 : huvPage->ListHUV1;
        const int answers = gwo.statusAnswers();
        list->clear();
        main->clearMonitor();
        ui.clear();
        int heldAtTheBox = -1;
        ui.onEveryBox = [&](const RecordingUi::Box&) { heldAtTheBox = port.PortOpen() ? port.InBufferCount() : -1; };
        r.late();
        clock.advanceTo((clock.ticks() / 1000 + 1) * 1000);
        const int64_t t0 = clock.ticks();
        r.exchange();
        EXPECT_EQ(clock.ticks() - t0, r.landsAtMs) << "the wait ran out as the answer landed";
        EXPECT_EQ(main->monitorText().toStdString(), r.monitor);
        EXPECT_TRUE(listTexts(list).isEmpty());
        EXPECT_EQ(gwo.statusAnswers(), answers) << "no late status reply is answered";
        if (r.box.isEmpty()) EXPECT_TRUE(ui.boxes.empty());
        else EXPECT_EQ(ui.onlyBoxText(), r.box);
        if (r.closes) {
            EXPECT_FALSE(port.PortOpen());
            EXPECT_EQ(heldAtTheBox, r.left) << "the input as the box came up";
        } else {
            EXPECT_EQ(port.InBufferCount(), r.left);
        }

        ui.onEveryBox = {};
        answerPromptly();
        list->clear();
        r.exchange();
        EXPECT_EQ(listTexts(list).join(u'|').toStdString(), r.decodedNext.join(u'|').toStdString()) << "the next exchange";
        clock.advance(100);
        EXPECT_EQ(port.InBufferCount(), 0) << "the next exchange";
    }
}
