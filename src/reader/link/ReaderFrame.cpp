/*
 * Builds command frames and cuts data out of replies, with two helpers for two-digit hexadecimal
 * text. ReaderFrame relies on ReaderBcc for the check byte.
 */
#include "reader/link/ReaderFrame.h"

#include "platform/Text.h"

uint8_t ReaderBcc(const std::vector<uint8_t>& frame)
{
    uint8_t x = 0;
    // Writing i + 1 on the left keeps an empty frame from wrapping size() - 1 around.
    for (size_t i = 0; i + 1 < frame.size(); ++i) x ^= frame[i];
    return x;
}

std::vector<uint8_t> ReaderFrame(uint8_t command, uint8_t parameter, const std::vector<uint8_t>& data)
{
    // The length counts command and parameter too; the five further bytes are STX, two length
    // bytes, ETX and BCC.
    const size_t len = data.size() + 2;
    std::vector<uint8_t> f;
    f.reserve(len + 5);
    f.push_back(STX);
    f.push_back(uint8_t(len >> 8));
    f.push_back(uint8_t(len & 0xFF));
    f.push_back(command);
    f.push_back(parameter);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(ETX);
    // The check byte needs its place first, because ReaderBcc leaves out the last element.
    f.push_back(0);
    f.back() = ReaderBcc(f);
    return f;
}

std::vector<uint8_t> ReaderReply::data(int offset, int len) const
{
    const int end = bodyLength();
    if (offset < 0 || offset >= end) return {};
    const int stop = len < 0 ? end : std::min(end, offset + len);
    return std::vector<uint8_t>(buf.begin() + offset, buf.begin() + stop);
}

QString DoubleType(const QString& text)
{
    switch (text.size()) {
    case 0: return QStringLiteral("00");
    case 1: return QLatin1Char('0') + text;
    case 2: return text;
    default: return {};
    }
}

QString hexByte(uint8_t b)
{
    const QChar digits[2] = {QLatin1Char(kUpperHex[b >> 4]), QLatin1Char(kUpperHex[b & 0x0F])};
    return QString(digits, 2);
}
