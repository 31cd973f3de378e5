#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// The raw command line: hexadecimal pairs separated by one character each ("30 30"), turned
// into a whole reader frame (STX LH LL bytes ETX BCC).
struct CommandLine {
    enum class Verdict {
        Ok,
        Empty,       // nothing left once the outer spaces are gone
        BadPattern,  // the length does not fit "HH HH ... HH"
        BadData,     // a pair that is not hexadecimal, or more bytes than one frame's count holds
    };
    Verdict verdict = Verdict::Empty;
    QString text;                // the text without leading and trailing spaces
    std::vector<uint8_t> frame;  // only for Ok
};

// The characters between the pairs are not examined, so a pasted "30-30" sends as "30 30".
CommandLine parseCommandLine(const QString& text);

// An exchange counts its bytes in 16 bits: a frame is at most 32767 bytes.
constexpr int kMaxCommandLineBytes = 32767 - 5;
