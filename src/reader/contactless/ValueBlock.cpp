/*
 * Turns hexadecimal, bit and decimal text into numbers or other text, and packs and unpacks the
 * sixteen bytes of a value block. A decimal entry goes through parseValueText, whose result
 * valueBlock lays out by way of valueBytes; readValue rebuilds the number from a block's first
 * eight bytes. No state is kept between calls. Unusable input is dropped, gives 0 or gives an
 * empty optional, depending on the function; HEXtoDEC alone throws.
 */
#include "reader/contactless/ValueBlock.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdint>

QString Double8Type(const QString& text)
{
    const int rest = int(text.size() % 8);
    return rest == 0 ? text : QString(8 - rest, QLatin1Char('0')) + text;
}

QString Bin_to_Not(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('0')) out += QLatin1Char('1');
        else if (c == QLatin1Char('1')) out += QLatin1Char('0');
    }
    return out;
}

QString Bin_to_hex(const QString& text)
{
    QString out;
    for (int i = 0; i + 4 <= text.size(); i += 4) {
        int v = 0;
        bool bits = true;
        for (int k = 0; k < 4 && bits; ++k) {
            const QChar c = text[i + k];
            bits = c == QLatin1Char('0') || c == QLatin1Char('1');
            // The first character is the highest bit: "1010" takes v through 1, 2, 5 and 10, which
            // gives "A".
            v = v * 2 + (c == QLatin1Char('1'));
        }
        if (bits) out += QLatin1Char(kUpperHex[v]);
    }
    return out;
}

double HEXtoDEC(const QString& text)
{
    double v = 0;
    for (QChar c : text) {
        const int d = upperHexDigitValue(c);
        if (d < 0) throw ValueDataError{};
        // A double holds whole numbers exactly up to 2^53, so beyond 13 significant digits the
        // result may be rounded.
        v = v * 16 + d;
    }
    return v;
}

std::optional<int32_t> parseValueText(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
    // Whole part, exactly; anything above 2^31 + 1 is out of range whatever the fraction.
    int64_t whole = 0;
    int digits = 0;
    // The cap at 2^40 keeps the multiplication from overflowing on a long text, and a capped
    // number still fails the range check below.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits)
        whole = std::min<int64_t>(whole * 10 + (t[i].unicode() - '0'), int64_t(1) << 40);
    // Fraction: above, below or exactly at one half, read digit by digit.
    int half = -1;  // -1 below, 0 tie, 1 above
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        bool first = true, rest = false;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            const int d = t[i].unicode() - '0';
            if (first) half = d > 5 ? 1 : d == 5 ? 0 : -1;
            else if (d != 0) rest = true;
            first = false;
        }
        if (half == 0 && rest) half = 1;
    }
    // Digits on both sides count, so "5." and ".5" are numbers but "+" and "." are not; stopping
    // before the end means a foreign character.
    if (digits == 0 || i != t.size()) return std::nullopt;
    // Rounding works on the magnitude: "2.5" gives 2, "3.5" gives 4, "-3.5" gives -4. It precedes
    // the range check, so "2147483647.5" is refused.
    if (half == 1 || (half == 0 && whole % 2 == 1)) ++whole;
    const int64_t v = negative ? -whole : whole;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

std::array<uint8_t, 4> valueBytes(int32_t value)
{
    const uint32_t u = uint32_t(value);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

std::array<uint8_t, 16> valueBlock(int32_t value, uint8_t address)
{
    const std::array<uint8_t, 4> v = valueBytes(value);
    std::array<uint8_t, 16> b{};
    for (int i = 0; i < 4; ++i) {
        b[size_t(i)] = v[size_t(i)];
        b[size_t(4 + i)] = uint8_t(~v[size_t(i)]);
        b[size_t(8 + i)] = v[size_t(i)];
    }
    b[12] = b[14] = address;
    b[13] = b[15] = uint8_t(~address);
    return b;
}

uint8_t blockAddress(uint8_t sector, const QString& blockText)
{
    if (blockText.size() != 2 || blockText[0] != QLatin1Char('0')) return 0;
    const int k = upperHexDigitValue(blockText[1]);
    if (k < 0) return 0;
    // Sector 5 with "02" gives 22; sector 33 with "0A" gives 128 + 16 + 10 = 154.
    return uint8_t(sector < 32 ? 4 * sector + k : 128 + 16 * (sector - 32) + k);
}

int trailerBlock(uint8_t sector) { return sector < 32 ? 3 : 15; }

std::optional<uint32_t> readValue(const uint8_t* b)
{
    // The complement is computed as an int, so without the cast back to a byte it would never
    // match.
    for (int i = 0; i < 4; ++i)
        if (uint8_t(~b[i]) != b[4 + i]) return std::nullopt;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
