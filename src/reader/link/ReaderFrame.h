#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ENQ = 0x05;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t NAK = 0x15;
constexpr int kReplyBufferSize = 1025;

// XOR of every element but the last; the caller stores it in the last element.
uint8_t ReaderBcc(const std::vector<uint8_t>& frame);

// STX LH LL command parameter data... ETX BCC, with LEN = 2 + data size and the check byte set.
std::vector<uint8_t> ReaderFrame(uint8_t command, uint8_t parameter, const std::vector<uint8_t>& data = {});

// The reply body as the exchange hands it back: LEN bytes, ETX, BCC.
struct ReaderReply {
    std::array<uint8_t, kReplyBufferSize> buf{};
    int16_t count = 0;
    int16_t len = -1;  // LEN from the reply header; -1 when not known

    // Number of body bytes before ETX and BCC (never more than LEN, even when extra bytes came).
    int bodyLength() const
    {
        const int received = count >= 2 ? count - 2 : 0;
        return len >= 0 && len < received ? len : received;
    }
    // The status character at an offset, or -1 when the offset lies outside the body
    // (ETX and BCC are not status characters).
    int status(int offset) const { return offset >= 0 && offset < bodyLength() ? buf[size_t(offset)] : -1; }
    // Up to len body bytes from offset, never reaching ETX or BCC; len < 0 means "to the end".
    std::vector<uint8_t> data(int offset, int len = -1) const;
    bool isNegative() const { return count > 0 && buf[0] == 'N'; }
};

// Two-digit hexadecimal text of a byte: "00" for "", "0A" for "A", the text for two digits,
// "" for anything longer.
QString DoubleType(const QString& text);
QString hexByte(uint8_t b);
