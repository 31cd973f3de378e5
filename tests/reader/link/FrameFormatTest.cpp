/*
 * Checks how reader frames are built, how replies are bounded and how both are written out for the
 * monitor. A frame is 02, a two-byte length, command, parameter, data, 03 and an XOR check byte.
 * The monitor tests feed bytes that count up from 1, so a misplaced line break shows at once which
 * byte it follows.
 */
#include "reader/link/MonitorFormat.h"
#include "reader/link/ReaderFrame.h"

#include <gtest/gtest.h>

TEST(ReaderFrame, BuildsLengthAndCheckByte)
{
    struct Case {
        uint8_t cmd, param;
        std::vector<uint8_t> data, frame;
    } cases[] = {
        {0x30, 0x30, {}, {0x02, 0x00, 0x02, 0x30, 0x30, 0x03, 0x03}},
        {0x31, 0x31, {}, {0x02, 0x00, 0x02, 0x31, 0x31, 0x03, 0x03}},
        {0x32, 0x2F, {}, {0x02, 0x00, 0x02, 0x32, 0x2F, 0x03, 0x1E}},
        {0x38, 0x31, {0x20, 0x10}, {0x02, 0x00, 0x04, 0x38, 0x31, 0x20, 0x10, 0x03, 0x3C}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReaderFrame(c.cmd, c.param, c.data), c.frame);
        // ReaderBcc leaves out the last byte it is given, so a complete frame yields its own check
        // byte. For the last case, 02^00^04^38^31^20^10^03 = 3C. That is also why a single byte
        // gives 0.
        EXPECT_EQ(ReaderBcc(c.frame), c.frame.back());
    }
    // LEN counts command, parameter and data; 256 data bytes need LH.
    const auto big = ReaderFrame(0x39, 0x31, std::vector<uint8_t>(256, 0xAA));
    // 256 data bytes plus command and parameter make 258, or 0x0102; with 3 bytes in front and 2
    // behind the frame has 263.
    EXPECT_EQ(big.size(), 263u);
    EXPECT_EQ(big[1], 0x01);
    EXPECT_EQ(big[2], 0x02);
    EXPECT_EQ(ReaderBcc({}), 0);
    EXPECT_EQ(ReaderBcc({0x55}), 0);
}

TEST(ReaderFrame, DoubleType)
{
    EXPECT_EQ(DoubleType(""), "00");
    EXPECT_EQ(DoubleType("A"), "0A");
    EXPECT_EQ(DoubleType("1F"), "1F");
    // Text too long for one byte gives an empty result, not a shortened one.
    EXPECT_EQ(DoubleType("123"), "");
    EXPECT_EQ(hexByte(0x0A), "0A");
    EXPECT_EQ(hexByte(0xFF), "FF");
}

TEST(ReaderFrame, ReplyOffsetsStayInsideTheBody)
{
    ReaderReply r;
    const uint8_t body[] = {0x38, 0x31, 'Y', 0x11, 0x22, 0x03, 0x99};
    std::copy(std::begin(body), std::end(body), r.buf.begin());
    // The count includes 03 and the check byte, so the body is bytes 0 to 4. Offsets past it give
    // -1 or no data although the buffer holds bytes there.
    r.count = 7;
    EXPECT_EQ(r.status(2), 'Y');
    EXPECT_EQ(r.status(5), -1);  // ETX is no status character
    EXPECT_EQ(r.status(6), -1);  // nor is BCC
    EXPECT_EQ(r.status(40), -1);
    EXPECT_EQ(r.data(3), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(r.data(3, 32), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_TRUE(r.data(5).empty());
    ReaderReply empty;
    EXPECT_EQ(empty.status(0), -1);
    EXPECT_TRUE(empty.data(0).empty());
}

namespace {
std::vector<uint8_t> run(size_t n)
{
    std::vector<uint8_t> v(n);
    // Each value is its position counted from 1, matching the inclusive bounds of hexRun.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i + 1);
    return v;
}
QString hexRun(size_t from, size_t to)
{
    QString s;
    for (size_t i = from; i <= to; ++i) s += hexByte(uint8_t(i)) + QLatin1Char(' ');
    return s;
}
const QString sd7 = QStringLiteral("\r\n       ");
const QString rd8 = QStringLiteral("\r\n        ");
}  // namespace

TEST(MonitorFormat, SdLineWrapsAfter24ThenEvery25)
{
    EXPECT_EQ(sdLine(run(3)), "SD: 01 02 03 \r\n");
    EXPECT_EQ(sdLine(run(23)), "SD: " + hexRun(1, 23) + "\r\n");
    // The break follows the 24th byte at once, even when no byte comes after it; the next one
    // falls after byte 24 + 25 = 49.
    EXPECT_EQ(sdLine(run(24)), "SD: " + hexRun(1, 24) + sd7 + "\r\n");
    EXPECT_EQ(sdLine(run(25)), "SD: " + hexRun(1, 24) + sd7 + hexRun(25, 25) + "\r\n");
    EXPECT_EQ(sdLine(run(49)), "SD: " + hexRun(1, 24) + sd7 + hexRun(25, 49) + sd7 + "\r\n");
    EXPECT_EQ(sdLine(run(50)), "SD: " + hexRun(1, 24) + sd7 + hexRun(25, 49) + sd7 + hexRun(50, 50) + "\r\n");
}

TEST(MonitorFormat, RdLineWrapsAfter25ThenEvery25)
{
    EXPECT_EQ(rdLine(run(24)), "RD: " + hexRun(1, 24) + "\r\n\r\n");
    // Received lines break one byte later than sent ones, indent by eight spaces instead of seven
    // and end with a blank line.
    EXPECT_EQ(rdLine(run(25)), "RD: " + hexRun(1, 25) + rd8 + "\r\n\r\n");
    EXPECT_EQ(rdLine(run(26)), "RD: " + hexRun(1, 25) + rd8 + hexRun(26, 26) + "\r\n\r\n");
    EXPECT_EQ(rdLine(run(50)), "RD: " + hexRun(1, 25) + rd8 + hexRun(26, 50) + rd8 + "\r\n\r\n");
    EXPECT_EQ(handshakeLines(), "RD: 06\r\nSD: 05\r\n");
}
