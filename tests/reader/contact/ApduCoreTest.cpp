/*
 * Checks the helpers that judge APDU text, turn it into bytes and show bytes as text, then the
 * simulated chip that answers commands. The helpers are plain functions, so their tests need no
 * window and no connected reader. The chip is given whole commands and judged by the two status
 * bytes that end its answer and by the number of data bytes before them.
 */
#include "reader/contact/ApduCore.h"
#include "sim/reader/CpuSamSim.h"

#include <gtest/gtest.h>

namespace {

TEST(ApduCore, TextChecksAtTheLimits)
{
    struct Case {
        int length;
        int maxBytes;
        ApduTextCheck check;
    };
    // The limit counts bytes, so 251 allows 502 digits. Oddness is judged before length: 503
    // digits are past the limit and still give Odd, while 504 give TooLong.
    for (const Case c : {Case{0, 251, ApduTextCheck::Empty}, Case{1, 251, ApduTextCheck::Odd}, Case{2, 251, ApduTextCheck::Ok},
                         Case{502, 251, ApduTextCheck::Ok}, Case{503, 251, ApduTextCheck::Odd},
                         Case{504, 251, ApduTextCheck::TooLong}, Case{500, 250, ApduTextCheck::Ok},
                         Case{501, 250, ApduTextCheck::Odd}, Case{502, 250, ApduTextCheck::TooLong}}) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(checkApduText(QString(c.length, QLatin1Char('0')), c.maxBytes), c.check);
    }
}

TEST(ApduCore, HexPairsToBytes)
{
    EXPECT_EQ(apduBytes(QStringLiteral("00A4FF0a")), (std::vector<uint8_t>{0x00, 0xA4, 0xFF, 0x0A}));
    // Empty text is a valid empty list, unlike the refused texts below, which give no value.
    EXPECT_EQ(apduBytes(QString()), std::vector<uint8_t>{});
    // Pasted text is not filtered by the keys: anything but two hexadecimal digits is refused.
    for (const char* bad : {"0G", "G0", " 1", "+1", "-1", "0x", "1", "00 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(apduBytes(QString::fromLatin1(bad)).has_value());
    }
    // Unicode counts this character as a digit, so a check with QChar::isDigit would let it
    // through.
    EXPECT_FALSE(apduBytes(QStringLiteral("0１")).has_value());  // a full-width digit
}

TEST(ApduCore, BytesShownAsTwoDigitsEach)
{
    EXPECT_EQ(hexText({0x3B, 0x02, 0x14, 0x50}), QStringLiteral("3B021450"));
    // The zeros of 05 and 00 must stay, or the digits would no longer pair up.
    EXPECT_EQ(hexText({0x05, 0x00, 0xFF}), QStringLiteral("0500FF"));
    EXPECT_EQ(hexText({}), QString());
}

TEST(ApduCore, OperationByteFromTheProtocol)
{
    EXPECT_EQ(apduOperation(0), 0x31);
    EXPECT_EQ(apduOperation(1), 0x32);
}

TEST(ApduResponder, AnswersLikeACard)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> apdu;
        size_t dataBytes;
        uint8_t sw1, sw2;
    };
    const std::vector<uint8_t> pse{'1', 'P', 'A', 'Y', '.', 'S', 'Y', 'S', '.', 'D', 'D', 'F', '0', '1'};
    // The length byte is 14, the size of the name appended next.
    std::vector<uint8_t> selectPse{0x00, 0xA4, 0x04, 0x00, uint8_t(pse.size())};
    selectPse.insert(selectPse.end(), pse.begin(), pse.end());
    // The body has to match its length byte: 0x05 followed by a single byte gives 67 00.
    const std::vector<Case> cases{
        {"select by name", selectPse, 0, 0x90, 0x00},
        {"select an unknown name", {0x00, 0xA4, 0x04, 0x00, 0x02, 0xAA, 0xBB}, 0, 0x6A, 0x82},
        {"select the master file", {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}, 0, 0x90, 0x00},
        {"select with a short body", {0x00, 0xA4, 0x04, 0x00, 0x05, 0x31}, 0, 0x67, 0x00},
        {"get challenge of 8", {0x00, 0x84, 0x00, 0x00, 0x08}, 8, 0x90, 0x00},
        {"get challenge of 4", {0x00, 0x84, 0x00, 0x00, 0x04}, 4, 0x90, 0x00},
        {"get challenge of 3", {0x00, 0x84, 0x00, 0x00, 0x03}, 0, 0x67, 0x00},
        {"unknown instruction", {0x00, 0xFE, 0x00, 0x00}, 0, 0x6D, 0x00},
        {"too short", {0x00, 0x84}, 0, 0x67, 0x00},
    };
    SimChip chip;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = chipRespond(chip, c.apdu);
        // Fatal on a mismatch, because the next two lines index r by the expected size.
        ASSERT_EQ(r.size(), c.dataBytes + 2);
        EXPECT_EQ(r[c.dataBytes], c.sw1);
        EXPECT_EQ(r[c.dataBytes + 1], c.sw2);
    }
    // Two challenges differ.
    EXPECT_NE(chipRespond(chip, {0x00, 0x84, 0x00, 0x00, 0x08}), chipRespond(chip, {0x00, 0x84, 0x00, 0x00, 0x08}));
}

}  // namespace
