/*
 * Turns typed hexadecimal text into a complete reader frame with its byte count and check byte, or
 * into a verdict that says why it could not.
 */
#include "reader/console/CommandLine.h"
#include "platform/Text.h"

#include "reader/link/ReaderFrame.h"

namespace {

QString trimSpaces(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}


// One pair with its surrounding spaces removed: one or two hexadecimal digits, or -1.
int pairValue(const QString& pair)
{
    const QString p = trimSpaces(pair);
    if (p.isEmpty()) return -1;
    int v = 0;
    for (QChar c : p) {
        const int d = hexDigitValue(c);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

CommandLine parseCommandLine(const QString& text)
{
    CommandLine r;
    r.text = trimSpaces(text);
    const int length = r.text.size();
    if (length == 0) return r;
    // n pairs with one separator between them take 3n - 1 characters: "30 31" has 5, so n is 2,
    // while "303" has 3 and is refused.
    if ((length + 1) % 3 != 0) {
        r.verdict = CommandLine::Verdict::BadPattern;
        return r;
    }
    const int n = (length + 1) / 3;
    // Set ahead of the checks, so that the early returns below report BadData with an empty frame.
    r.verdict = CommandLine::Verdict::BadData;
    if (n > kMaxCommandLineBytes) return r;

    std::vector<uint8_t> frame(size_t(n) + 5);
    frame[0] = STX;
    frame[1] = uint8_t(n / 256);
    frame[2] = uint8_t(n % 256);
    for (int i = 0; i < n; ++i) {
        // A pair may be one digit padded with a space: in "30  5" the second pair is " 5" and
        // gives the byte 5.
        const int v = pairValue(r.text.mid(3 * i, 2));
        if (v < 0) return r;
        frame[size_t(i) + 3] = uint8_t(v);
    }
    frame[size_t(n) + 3] = ETX;
    frame[size_t(n) + 4] = ReaderBcc(frame);
    r.frame = std::move(frame);
    r.verdict = CommandLine::Verdict::Ok;
    return r;
}
