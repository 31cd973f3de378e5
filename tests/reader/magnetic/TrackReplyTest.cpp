/*
 * Feeds hand-built read replies to ParseTrackReply and checks the outcome through the labels, text
 * boxes and fonts it changes, plus the returned error flag. The fixture fills the three track
 * boxes with "old", so a track the parse never reached can be told from one it emptied. One table
 * covers single replies on fresh boxes; the other tests keep the same boxes over several replies,
 * or spoil a counter, to pin down what accumulates and how far a failed parse gets.
 */
#include "platform/Text.h"
#include "reader/magnetic/TrackReply.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A read reply body: E 0 mode tracks 'Y', the fields as given (separators included), ETX, BCC.
QByteArray reply(const QByteArray& fields)
{
    // The check byte is the XOR of all bytes before it, ETX included, so it has to be computed
    // from the fields: "O" alone gives 0x67.
    QByteArray b = QByteArray("E00") + '7' + 'Y' + fields + char(0x03);
    char x = 0;
    for (char c : b) x ^= c;
    return b + x;
}
const char kSep = 0x1F;

// Every reader below turns widget state into one string, so a failed comparison prints all tracks
// at once.
class TrackReplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        boxes = makeMagTrackBoxes(&parent);
        // Marks what a parse leaves alone.
        for (QPlainTextEdit* box : boxes.TrackText) box->setPlainText(QStringLiteral("old"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const QPlainTextEdit* box : boxes.TrackText) out << trackBoxText(box);
        return out;
    }
    QString captions(const QLabel* const* labels, size_t n, const char* sep) const
    {
        QStringList out;
        for (size_t i = 0; i < n; ++i) out << labels[i]->text();
        return out.join(QLatin1String(sep));
    }
    // Three labels per track: reads, errors and the error percentage. Track 2 therefore starts at
    // index 3, and "1,1,100" is one read that failed.
    QString counters() const { return captions(boxes.MCErrorNumS.data(), 9, ","); }
    // Five labels per track, one for each code E1 to E5: E2 on track 2 raises index 5 + 1 = 6.
    // They are joined without a separator, so the string stays readable only while each count is a
    // single digit.
    QString kinds() const { return captions(boxes.MCErrorNumS11.data(), 15, ""); }
    // A length written for a track that was read has a leading space, even " 0位" for an empty one;
    // the plain "0位" means that no length was written or that it was cleared.
    QString lens() const { return captions(boxes.TrackLen.data(), 3, ","); }
    QString fonts() const
    {
        QStringList out;
        for (const QPlainTextEdit* box : boxes.TrackText) out << QString::number(box->font().pointSize());
        return out.join(QLatin1Char(','));
    }

    QWidget parent;
    MagTrackBoxes boxes;
};

const QString E = QStringLiteral("读-校验 错误\r\n");

struct Case {
    const char* name;
    QByteArray body;
    bool binary;
    QStringList texts;
    const char* lens;
    // Point sizes per track: 12 where track data is shown, 9 for a message or a track the parse
    // did not reach. A reply under six bytes leaves all three at their initial 12.
    const char* fonts;
    const char* counters;
    const char* kinds;
    // True as soon as one track has status N; the statuses O, zero and X do not count as errors.
    bool anyError;
};

TEST_F(TrackReplyTest, RepliesShowAndCountPerTrack)
{
    // The odd-looking literals matter: "N\xE5" "99" is split because a hex escape would swallow
    // the digits after it, and the zero status is built with QByteArray(1, '\0') because a plain
    // literal would end there.
    const std::vector<Case> cases{
        {"three tracks read in ASCII", reply(QByteArray("Y%B12^A?") + kSep + "Y1234" + kSep + "Y"), false,
         {"%B12^A?", "1234", ""}, " 7位, 4位, 0位", "12,12,12", "1,0,0,1,0,0,1,0,0", "000000000000000", false},
        {"binary drops what is not 0-9 or A-F", reply(QByteArray("Y3a;F") + kSep + "Y1234" + kSep + "O"), true,
         {"00111111", "0001001000110100", "该轨道不读\r\n卡轨道数据为0xE0"}, " 8位, 16位,0位", "12,12,9",
         "1,0,0,1,0,0,0,0,0", "000000000000000", false},
        {"error codes E1 E2 E3", reply(QByteArray("N\xE1") + kSep + "N\xE2" + kSep + "N\xE3"), false,
         {E + "没有起始位STX", E + "没有结束位ETX", E + "位奇偶校验错误Parity"}, "0位,0位,0位", "9,9,9",
         "1,1,100,1,1,100,1,1,100", "100000100000100", true},
        {"error codes E4 E5 and an unknown one", reply(QByteArray("N\xE4") + kSep + "N\xE5" + kSep + "N\x99"), false,
         {E + "字节校验位错误LRC", E + "该轨是空白信息磁道", E}, "0位,0位,0位", "9,9,9", "1,1,100,1,1,100,1,1,100",
         "000100000100000", true},
        {"not read, no read, unknown status", reply(QByteArray("O") + kSep + QByteArray(1, '\0') + kSep + "X12"), false,
         {"该轨道不读\r\n卡轨道数据为0xE0", "没有进行读磁卡操作\r\n卡轨道数据为0x00", "old"}, "0位,0位,0位", "9,9,9",
         "0,0,0,0,0,0,0,0,0", "000000000000000", false},
        {"error without a code before the separator", reply(QByteArray("N") + kSep + "Y9" + kSep + "Y"), false,
         {E, "9", ""}, "0位, 1位, 0位", "9,12,12", "1,1,100,1,0,0,1,0,0", "000000000000000", true},
        // A missing separator: the field before it runs to the end, later tracks are not touched.
        {"no separator at all", reply(QByteArray("Y12Y34")), false, {"12Y34", "old", "old"}, " 5位,0位,0位",
         "12,9,9", "1,0,0,0,0,0,0,0,0", "000000000000000", false},
        {"second separator missing", reply(QByteArray("Y12") + kSep + "N\xE5" "99"), false,
         {"12", E + "该轨是空白信息磁道", "old"}, " 2位,0位,0位", "12,9,9", "1,0,0,1,1,100,0,0,0",
         "000000000100000", true},
        {"separator as the last data byte", reply(QByteArray("Y12") + kSep), false, {"12", "old", "old"},
         " 2位,0位,0位", "12,9,9", "1,0,0,0,0,0,0,0,0", "000000000000000", false},
        {"shorter than 6 bytes", QByteArray("E0Y\x03", 4) + char(0x50), false, {"old", "old", "old"},
         "0位,0位,0位", "12,12,12", "0,0,0,0,0,0,0,0,0", "000000000000000", false},
        // Six bytes hold four of data: none reaches the first status, so only the fonts change.
        {"no room for a track", QByteArray("E00Y\x03\x1B"), false, {"old", "old", "old"}, "0位,0位,0位", "9,9,9",
         "0,0,0,0,0,0,0,0,0", "000000000000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp once for the whole test, so each case calls it again to get
        // new boxes with zeroed counters and "old" texts; otherwise the counts would add up from
        // case to case.
        SetUp();
        const TrackParse seen = ParseTrackReply(boxes, c.body, c.binary);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(lens(), QString::fromUtf8(c.lens));
        EXPECT_EQ(fonts(), c.fonts);
        EXPECT_EQ(counters(), c.counters);
        EXPECT_EQ(kinds(), c.kinds);
        EXPECT_EQ(seen.anyReadError(), c.anyError);
    }
}

TEST_F(TrackReplyTest, CountersAccumulateAndRatesKeepFifteenDigits)
{
    // Track 1: error, read, read; track 2: error, error, read; track 3 not read.
    const char statuses[][2] = {{'N', 'N'}, {'Y', 'N'}, {'Y', 'Y'}};
    // The code byte follows the status in every pass, but only an N turns it into an error kind;
    // after a Y it is ordinary track data. Track 1 fails with E4 once and track 2 with E1 twice,
    // hence 1 at index 3 and 2 at index 5.
    for (const auto& s : statuses)
        ParseTrackReply(boxes, reply(QByteArray(1, s[0]) + "\xE4" + kSep + s[1] + "\xE1" + kSep + "O"), false);
    EXPECT_EQ(counters(), "3,1,33.3333333333333,3,2,66.6666666666667,0,0,0");
    EXPECT_EQ(kinds(), "000102000000000");
    // An N without a code still counts as an error: track 1 goes from 1 of 3 to 2 of 4, which is
    // shown as "50" without decimals.
    ParseTrackReply(boxes, reply(QByteArray("N") + kSep + "Y" + kSep + "O"), false);
    EXPECT_EQ(counters(), "4,2,50,4,2,50,0,0,0");

    ClearTrackText(boxes);
    EXPECT_EQ(texts(), QStringList({"", "", ""}));
    EXPECT_EQ(lens(), "0位,0位,0位");
    EXPECT_EQ(counters(), "4,2,50,4,2,50,0,0,0");  // the counters stay
    ClearTrackCounters(boxes);
    EXPECT_EQ(counters(), "0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(kinds(), "000000000000000");
}

TEST_F(TrackReplyTest, ACounterThatIsNoNumberStopsTheParseWhereItIs)
{
    // Index 3 is the read counter of track 2. Its text is shown before the counter is read, so "2"
    // appears although the count then throws, while track 1 stays complete and track 3 untouched.
    boxes.MCErrorNumS[3]->setText(QStringLiteral("x"));
    EXPECT_THROW(ParseTrackReply(boxes, reply(QByteArray("Y1") + kSep + "Y2" + kSep + "Y3"), false), std::runtime_error);
    EXPECT_EQ(texts(), QStringList({"1", "2", "old"}));
    EXPECT_EQ(counters(), "1,0,0,x,0,0,0,0,0");
}

TEST(TrackBitText, HexDigitsOnlyUpperCase)
{
    // Characters outside 0-9 and A-F are dropped without a placeholder, so the lower-case "a" adds
    // no bits and only the 1 gives "0001".
    EXPECT_EQ(ASCII_to_bin(QStringLiteral("a1")), "0001");
    EXPECT_EQ(ASCII_to_bin(QStringLiteral("F0")), "11110000");
    EXPECT_EQ(ASCII_to_bin(QStringLiteral("9 =G")), "1001");
    EXPECT_EQ(ASCII_to_bin(QString()), "");
    // Fifteen significant digits are kept, and a small value switches to an exponent of at least
    // two digits.
    EXPECT_EQ(generalNumberText(1.0 / 3 * 10000 / 100), "33.3333333333333");
    EXPECT_EQ(generalNumberText(1e-5), "1E-05");
}

}  // namespace
