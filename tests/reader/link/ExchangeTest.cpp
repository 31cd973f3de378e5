#include "reader/link/MonitorFormat.h"
#include "reader/link/ReaderBoxes.h"
#include "support/LinkFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using Fault = ReaderSim::Fault;
using FK = ReaderSim::FaultKind;

const std::vector<uint8_t> kStatusFrame = ReaderFrame(0x31, 0x30);

std::vector<uint8_t> replyFrame(const std::vector<uint8_t>& body) { return ReaderSim::frameOf(body); }

class Exchange : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y'); });
    }
    int16_t send(const std::vector<uint8_t>& frame = kStatusFrame) { return link.SendReaderCommand(frame, reply); }
    ReaderReply reply;
};

}  // namespace

TEST_F(Exchange, GoodReplyFillsBufferAndMonitor)
{
    clock.advance(5);
    ASSERT_EQ(send(), kExchangeOk);
    EXPECT_EQ(reply.count, 5);  // LEN 3, ETX, BCC
    EXPECT_EQ(reply.status(2), 'Y');
    const auto rd = replyFrame({0x31, 0x30, 'Y'});
    EXPECT_EQ(sink.monitor, sdLine(kStatusFrame) + handshakeLines() + rdLine(rd));
    EXPECT_EQ(sink.timeStr, "0");  // no time passes on the manual clock
    EXPECT_TRUE(ui.boxes.empty());
    // exactly the frame, then ENQ, went out
    std::vector<uint8_t> wire = kStatusFrame;
    wire.push_back(ENQ);
    EXPECT_EQ(device->written(), wire);
}

TEST_F(Exchange, ElapsedTimeCountsFromTheFrame)
{
    sim.injectNext({FK::Delay, 120});
    ASSERT_EQ(send(), kExchangeOk);
    EXPECT_EQ(sink.timeStr, "240");  // ACK and reply each 120 ms late
}

TEST_F(Exchange, LinkFailuresShowCommErrorAndTheirMonitorLines)
{
    struct Case {
        const char* name;
        Fault fault;
        QString monitor;
        int64_t elapsed;
    } cases[] = {
        {"A no ack", {FK::Silence}, sdLine(kStatusFrame), kAckTimeoutMs},
        {"B nak", {FK::Nak}, sdLine(kStatusFrame) + "RD: 15\r\n", 0},
        {"C no header", {FK::NoReply}, sdLine(kStatusFrame) + handshakeLines(), kHeaderTimeoutMs},
        {"D short body", {FK::ShortBody, 4}, sdLine(kStatusFrame) + handshakeLines() + "RD: 02 00 07 ", kBodyTimeoutMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        sim.injectNext(c.fault);
        reply.count = 0;
        const int64_t t0 = clock.ticks();
        EXPECT_EQ(send(), kExchangeFailed);
        EXPECT_EQ(clock.ticks() - t0, c.elapsed);  // each wait ends at its own time-out
        EXPECT_EQ(sink.monitor, c.monitor);
        EXPECT_EQ(sink.timeStr, QString::number(c.elapsed));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, commErrorText());
        EXPECT_EQ(ui.boxes[0].title, "警告");
        EXPECT_EQ(reply.count, 0);
    }
}

TEST_F(Exchange, WrongCheckByteFailsWithoutABox)
{
    sim.injectNext({FK::BadBcc});
    EXPECT_EQ(send(), kExchangeFailed);
    EXPECT_EQ(reply.count, 0);
    EXPECT_TRUE(ui.boxes.empty());
    auto rd = replyFrame({0x31, 0x30, 'Y'});
    rd.back() ^= 0xFF;
    EXPECT_EQ(sink.monitor, sdLine(kStatusFrame) + handshakeLines() + rdLine(rd));
}

TEST_F(Exchange, NegativeRepliesAndTheErrorTable)
{
    struct Case {
        int code;
        const char* text;  // nullptr: no box
        const char* title;
    } cases[] = {
        {0, "未定义的命令", "错误"},
        {1, "参数错误", "错误"},
        {2, "命令不能执行", "错误"},
        {3, nullptr, nullptr},
        {4, "命令数据错误", "错误"},
        {5, "可能出现的情况\r\n1、电源输入电压过高(>15V)\r\n2、电源输入电压过低(<10.5V)\r\n3、电源输出功率不足", "输入电源电压不在卡机工作范围内"},
        {6, "卡机内有非标准长度的异常长度卡(短卡或长卡)", "错误"},
        {7, "卡机处于掉电保护状态", "错误"},
        {8, nullptr, nullptr},
        {255, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ui.clear();
        sim.injectNext({FK::Negative, c.code});
        reply = ReaderReply{};
        EXPECT_EQ(send(), kExchangeNegative);
        EXPECT_EQ(reply.count, 5);
        EXPECT_EQ(reply.buf[0], 'N');
        EXPECT_EQ(reply.buf[2], c.code);
        if (!c.text) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    }
}

TEST_F(Exchange, LenZeroAndExtraPendingBytes)
{
    sim.on(0x40, [](const ReaderSim::Command&) { return std::vector<uint8_t>{}; });
    EXPECT_EQ(send(ReaderFrame(0x40, 0x30)), kExchangeOk);
    EXPECT_EQ(reply.count, 2);

    // More pending than needed: all are taken and the last one is compared as the check byte.
    sim.injectNext({FK::Trailing, 1});
    reply = ReaderReply{};
    EXPECT_EQ(send(), kExchangeFailed);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(sink.monitor.contains("RD: 02 00 03 31 30 59 03 "));
    EXPECT_TRUE(sink.monitor.endsWith("03 5A EE \r\n\r\n"));

    // Extra bytes whose last one happens to match the check: accepted, but the body ends at LEN.
    sim.on(0x42, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y'); });
    sim.injectNext({FK::Trailing, 2});  // EE EE: the XOR up to the last byte equals EE
    reply = ReaderReply{};
    EXPECT_EQ(send(ReaderFrame(0x42, 0x30)), kExchangeOk);
    EXPECT_EQ(reply.count, 7);
    EXPECT_EQ(reply.status(2), 'Y');
    EXPECT_EQ(reply.status(3), -1);
    EXPECT_EQ(reply.data(2), std::vector<uint8_t>{'Y'});
}

TEST_F(Exchange, ReplyLargerThanTheBufferIsRefusedSilently)
{
    sim.injectNext({FK::Oversize, 2000});
    reply.count = 0;
    EXPECT_EQ(send(), kExchangeFailed);
    EXPECT_EQ(reply.count, 0);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(sink.monitor.contains("RD: 02 07 D0 31 30 59 03 ")) << qPrintable(sink.monitor.left(200));  // what arrived is on the monitor
    // The largest reply that fits still works.
    sim.on(0x41, [](const ReaderSim::Command&) { return std::vector<uint8_t>(1023, 0x5A); });
    EXPECT_EQ(send(ReaderFrame(0x41, 0x30)), kExchangeOk);
    EXPECT_EQ(reply.count, 1025);
}

TEST_F(Exchange, PortNotReadyTouchesNothing)
{
    PortReady = kFalse;
    sink.monitor = "kept";
    sink.recording = true;
    EXPECT_EQ(send(), kExchangeFailed);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口");
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(sink.monitor, "kept");
    EXPECT_EQ(sink.timeStr, "0");
    EXPECT_TRUE(device->written().empty());
}

TEST_F(Exchange, KeepRecordAccumulatesExchanges)
{
    sink.keep = true;
    ASSERT_EQ(send(), kExchangeOk);
    ASSERT_EQ(send(), kExchangeOk);
    const QString one = sdLine(kStatusFrame) + handshakeLines() + rdLine(replyFrame({0x31, 0x30, 'Y'}));
    EXPECT_EQ(sink.monitor, one + one);
    sink.keep = false;
    ASSERT_EQ(send(), kExchangeOk);
    EXPECT_EQ(sink.monitor, one);
}

TEST_F(Exchange, RecordingAppendsTheMonitorAfterEveryExchange)
{
    QTemporaryDir dir;
    sink.recording = true;
    sink.path = dir.filePath("rec.txt");
    ASSERT_EQ(send(), kExchangeOk);
    sim.injectNext({FK::Silence});
    EXPECT_EQ(send(), kExchangeFailed);  // a failed exchange is recorded too
    QFile f(sink.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString one = sdLine(kStatusFrame) + handshakeLines() + rdLine(replyFrame({0x31, 0x30, 'Y'}));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), one + "\r\n" + sdLine(kStatusFrame) + "\r\n");
    // With an empty path nothing is written and nothing fails.
    sink.path.clear();
    EXPECT_EQ(send(), kExchangeOk);
}

TEST_F(Exchange, RuntimeFailures)
{
    // A frame shorter than the count: the data box, nothing sent, result 0 with count 0.
    EXPECT_EQ(link.SendReaderCommand(kStatusFrame, 9, reply), kExchangeOk);
    EXPECT_EQ(reply.count, 0);
    EXPECT_EQ(ui.onlyBoxText(), "错误：请检查数据是否合法");
    EXPECT_TRUE(device->written().empty());

    // The port closed behind the console's back: the data box, before anything is sent.
    ui.clear();
    port.setPortOpen(false);
    EXPECT_EQ(send(), kExchangeOk);
    EXPECT_EQ(reply.count, 0);
    EXPECT_EQ(ui.onlyBoxText(), "错误：请检查数据是否合法");

    // The device vanishes while the reply is awaited: the link's box.
    port.setPortOpen(true);
    ui.clear();
    sim.injectNext({FK::HangUpAfterAck});
    EXPECT_EQ(send(), kExchangeOk);
    EXPECT_EQ(reply.count, 0);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    // ... and the next command fails the same way, without a crash.
    ui.clear();
    EXPECT_EQ(send(), kExchangeOk);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
}

TEST_F(Exchange, WaitTicksSleepsOnTheClock)
{
    const int64_t t0 = clock.ticks();
    link.WaitTicks(250);
    EXPECT_EQ(clock.ticks() - t0, 250);
}
