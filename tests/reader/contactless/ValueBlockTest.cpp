/*
 * Checks the conversions behind card value blocks against tables of inputs and expected results.
 * The text tests cover hex and binary digit strings and the decimal value box; the layout tests
 * cover the 16-byte block, the address stored in it and the read back. The functions are called
 * directly, with no dialog, port or card, so a failure points to the conversion itself.
 */
#include "reader/contactless/ValueBlock.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

TEST(ValueBlockText, ConversionsOnKnownTexts)
{
    struct Case {
        QString (*f)(const QString&);
        const char* in;
        const char* out;
    };
    // ASCII_to_bin and Bin_to_Not skip characters they do not know, and lower-case hex is unknown:
    // "a1" leaves 0001. Bin_to_hex works in groups of four and drops an incomplete last one, so
    // "10100" gives A. A bad character still fills its place: 1x11 gives nothing and 0001 gives 1.
    const Case cases[] = {
        {Double8Type, "", ""},
        {Double8Type, "7B", "0000007B"},
        {Double8Type, "FFFFFFFF", "FFFFFFFF"},
        {Double8Type, "123456789", "0000000123456789"},
        {ASCII_to_bin, "a1", "0001"},
        {ASCII_to_bin, "F0", "11110000"},
        {ASCII_to_bin, "", ""},
        {ASCII_to_bin, "9 A.", "10011010"},
        {Bin_to_Not, "10x01", "0110"},
        {Bin_to_hex, "101", ""},
        {Bin_to_hex, "10100", "A"},
        {Bin_to_hex, "1x110001", "1"},
        {Bin_to_hex, "0000111110101001", "0FA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

    // Through text, the complement of a byte is its bitwise complement.
    for (int b : {0x00, 0x64, 0x9B, 0xFF})
        EXPECT_EQ(Bin_to_hex(Bin_to_Not(ASCII_to_bin(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()))),
                  QStringLiteral("%1").arg(0xFF ^ b, 2, 16, QLatin1Char('0')).toUpper());
}

TEST(ValueBlockText, HexToDecimal)
{
    EXPECT_EQ(HEXtoDEC(QString()), 0.0);
    EXPECT_EQ(HEXtoDEC(QStringLiteral("FFFFFFFF")), 4294967295.0);
    EXPECT_EQ(HEXtoDEC(QStringLiteral("0064")), 100.0);
    EXPECT_THROW(HEXtoDEC(QStringLiteral("ff")), ValueDataError);
    EXPECT_THROW(HEXtoDEC(QStringLiteral("1 2")), ValueDataError);
}

TEST(ValueBlockText, DecimalValueBoxes)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // The range applies after rounding: 2147483647.4 comes down to INT32_MAX, while 2147483647.5
    // is a tie whose even neighbour no longer fits.
    const Case cases[] = {
        {"100", 100},
        {"-1", -1},
        {" 42 ", 42},
        {"+7", 7},
        {"2.5", 2},  // ties go to the even neighbour
        {"3.5", 4},
        {"-2.5", -2},
        {"-1.5", -2},
        {"0.5000001", 1},
        {"2.4999", 2},
        {".5", 0},
        {"5.", 5},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483647.4", INT32_MAX},
        {"2147483647.5", std::nullopt},  // rounds to 2^31
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"1.2.3", std::nullopt},
        {"١٢", std::nullopt},  // digits of another script are not decimal digits here
    };
    for (const Case& c : cases) EXPECT_EQ(parseValueText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ValueBlockLayout, ValueBytesAddressAndBlock)
{
    EXPECT_EQ(valueBytes(100), (std::array<uint8_t, 4>{0x64, 0, 0, 0}));
    EXPECT_EQ(valueBytes(-1), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(valueBytes(INT32_MIN), (std::array<uint8_t, 4>{0, 0, 0, 0x80}));
    // Value low byte first, its complement (0x64 becomes 0x9B), the value again, then the address
    // 0x05 alternating with its complement 0xFA.
    EXPECT_EQ(valueBlock(100, 0x05), (std::array<uint8_t, 16>{0x64, 0, 0, 0, 0x9B, 0xFF, 0xFF, 0xFF, 0x64, 0, 0, 0, 0x05, 0xFA, 0x05, 0xFA}));

    struct Addr {
        uint8_t sector;
        const char* text;
        uint8_t address;
    };
    // Below sector 32 the address is sector * 4 + block, so 5 * 4 + 2 = 0x16; from there on it is
    // 128 + (sector - 32) * 16 + block, so 128 + 112 + 15 = 0xFF. The block is not held to the
    // sector's size: 0A in sector 5 gives 20 + 10 = 0x1E.
    const Addr addrs[] = {{1, "01", 0x05}, {5, "02", 0x16}, {31, "02", 0x7E}, {32, "00", 0x80}, {39, "0F", 0xFF},
                          {5, "2", 0}, {5, "0a", 0}, {5, "010", 0}, {5, "10", 0}, {5, "0A", 0x1E}};
    for (const Addr& a : addrs) EXPECT_EQ(blockAddress(a.sector, QString::fromLatin1(a.text)), a.address) << int(a.sector) << a.text;

    EXPECT_EQ(trailerBlock(0), 3);
    EXPECT_EQ(trailerBlock(31), 3);
    EXPECT_EQ(trailerBlock(32), 15);
    EXPECT_EQ(trailerBlock(39), 15);
}

TEST(ValueBlockLayout, ReadBackChecksTheComplementedCopy)
{
    const std::array<uint8_t, 16> minusOne = valueBlock(-1, 0);
    EXPECT_EQ(readValue(minusOne.data()), 4294967295u);
    std::array<uint8_t, 16> spoilt = valueBlock(100, 0);
    EXPECT_EQ(readValue(spoilt.data()), 100u);
    // Byte 6 belongs to the complemented copy in bytes 4 to 7; one flipped bit there is enough to
    // lose the value.
    spoilt[6] ^= 0x01;
    EXPECT_EQ(readValue(spoilt.data()), std::nullopt);
}
