/*
 * Checks how a typed line of hex pairs becomes a reader frame and when it is refused. A table
 * covers the text rules, a second test the two-byte length field and a third the longest line
 * taken. frameOf builds the expected frame without the parser, and pairs makes valid input of a
 * chosen length.
 */
#include "reader/console/CommandLine.h"
#include "reader/link/ReaderFrame.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using V = CommandLine::Verdict;

std::vector<uint8_t> frameOf(std::vector<uint8_t> bytes)
{
    // The length field counts the data bytes, high byte first, without STX, ETX or the checksum.
    std::vector<uint8_t> f{STX, uint8_t(bytes.size() >> 8), uint8_t(bytes.size() & 0xFF)};
    f.insert(f.end(), bytes.begin(), bytes.end());
    f.push_back(ETX);
    // This 0 holds the checksum's place while ReaderBcc runs. The long-line test calls ReaderBcc
    // on a finished frame and expects the same value, so both rely on the last byte staying out of
    // the sum.
    f.push_back(0);
    f.back() = ReaderBcc(f);
    return f;
}

QString pairs(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i) p << QStringLiteral("%1").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
    return p.join(QLatin1Char(' '));
}

struct Case {
    const char* text;
    V verdict;
    const char* trimmed;
    std::vector<uint8_t> bytes;  // the bytes between LL and ETX when Ok
};

TEST(CommandLineParse, Table)
{
    // After trimming, a line of n pairs has 3n-1 characters: "30 3" has 4 and fails the pattern,
    // "30 30" has 5 and passes. Pairs then start at positions 0, 3, 6 and so on, which is why "30
    // 31" with 8 characters yields a blank middle pair.
    const Case cases[] = {
        {"", V::Empty, "", {}},
        {"     ", V::Empty, "", {}},
        {"3030", V::BadPattern, "3030", {}},
        {"30 3", V::BadPattern, "30 3", {}},
        {"30", V::Ok, "30", {0x30}},
        {"30 30", V::Ok, "30 30", {0x30, 0x30}},
        {"   35 32 05  ", V::Ok, "35 32 05", {0x35, 0x32, 0x05}},
        // Pasted text: the separator positions are not examined.
        {"30-31,32\t33", V::Ok, "30-31,32\t33", {0x30, 0x31, 0x32, 0x33}},
        // A pair keeps only its own spaces out: " A" is 0A.
        {"30  A", V::Ok, "30  A", {0x30, 0x0A}},
        {"3a ff", V::Ok, "3a ff", {0x3A, 0xFF}},
        {"30 G1", V::BadData, "30 G1", {}},
        {"30 1G", V::BadData, "30 1G", {}},
        {"30    31", V::BadData, "30    31", {}},  // the middle pair is two spaces
        {"30 +1", V::BadData, "30 +1", {}},
        {"30 \xEF\xBC\x91\xEF\xBC\x92", V::BadData, "30 \xEF\xBC\x91\xEF\xBC\x92", {}},  // full-width digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CommandLine r = parseCommandLine(QString::fromUtf8(c.text));
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.text, QString::fromUtf8(c.trimmed));
        if (c.verdict == V::Ok)
            EXPECT_EQ(r.frame, frameOf(c.bytes));
        else
            EXPECT_TRUE(r.frame.empty());
    }
}

TEST(CommandLineParse, LongLinesCarryTheHighLengthByte)
{
    // The counts lie on both sides of one byte: 255 gives length 00 FF, 256 gives 01 00 and 300
    // gives 01 2C.
    for (int n : {255, 256, 300}) {
        SCOPED_TRACE(n);
        const CommandLine r = parseCommandLine(pairs(n));
        ASSERT_EQ(r.verdict, V::Ok);
        ASSERT_EQ(r.frame.size(), size_t(n) + 5);
        EXPECT_EQ(r.frame[1], n / 256);
        EXPECT_EQ(r.frame[2], n % 256);
        for (int i = 0; i < n; ++i) ASSERT_EQ(r.frame[size_t(i) + 3], uint8_t(i % 256));
        EXPECT_EQ(r.frame[size_t(n) + 3], ETX);
        EXPECT_EQ(r.frame.back(), ReaderBcc(r.frame));
    }
}

TEST(CommandLineParse, FrameMustFitTheExchangeCount)
{
    EXPECT_EQ(parseCommandLine(pairs(kMaxCommandLineBytes)).verdict, V::Ok);
    EXPECT_EQ(parseCommandLine(pairs(kMaxCommandLineBytes + 1)).verdict, V::BadData);
}

}  // namespace
