#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Text conversions on hexadecimal and bit strings, and the MIFARE value-block layout, for the
// value-block dialog and the MIFARE commands. Pure. Their hex-to-bit start, ASCII_to_bin, is
// shared with the binary track display (platform/Text.h).

// A text that a conversion cannot read (HEXtoDEC of a character that is no upper-case digit).
struct ValueDataError {};

// The text behind as many "0" as bring its length to a multiple of eight ("" stays "").
QString Double8Type(const QString& text);
// "0" and "1" swapped; every other character dropped.
QString Bin_to_Not(const QString& text);
// One upper-case hex digit per group of four bit characters from the left; a group holding
// anything else, and a short last group, contribute nothing.
QString Bin_to_hex(const QString& text);
// The text as an unsigned hexadecimal number (upper-case digits only); "" gives 0.
// Throws ValueDataError for any other character.
double HEXtoDEC(const QString& text);

// A decimal value box: the number rounded to the nearest whole one (halves to even), if it
// lies in the signed 32-bit range; nothing for an empty text, no number or out of range.
std::optional<int32_t> parseValueText(const QString& text);
// The value's four bytes, least significant first (a negative value in two's complement).
std::array<uint8_t, 4> valueBytes(int32_t value);
// The sixteen bytes of a value block: V, ~V, V, A, ~A, A, ~A.
std::array<uint8_t, 16> valueBlock(int32_t value, uint8_t address);
// The absolute block number of a block text "00" to "0F" in a sector (0 to 31: four blocks,
// 32 to 39: sixteen); any other text gives 0.
uint8_t blockAddress(uint8_t sector, const QString& blockText);
// The block holding the sector's keys and access bits: 3, or 15 in the large sectors 32 to 39.
int trailerBlock(uint8_t sector);

// The value of a value block read back: bytes 0 to 3 the value, 4 to 7 its complement.
// Nothing when the copies disagree.
std::optional<uint32_t> readValue(const uint8_t* blockBytes);
