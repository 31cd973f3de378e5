// The parsers of what the operator types (and of texts a device sends). Input: one byte
// choosing the parser, then its input; each row decodes the bytes as its parser takes them and
// checks the promises the result makes.
#include "FuzzInput.h"

#include "reader/console/CommandLine.h"
#include "reader/link/ReaderFrame.h"

#include <QString>
#include <functional>

namespace {

QString utf8(const std::vector<uint8_t>& b) { return QString::fromUtf8(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

void commandLine(const std::vector<uint8_t>& input)
{
    const QString text = utf8(input);
    const CommandLine c = parseCommandLine(text);
    if (c.verdict != CommandLine::Verdict::Ok) {
        FUZZ_CHECK(c.frame.empty());
        return;
    }
    const std::vector<uint8_t>& f = c.frame;
    FUZZ_CHECK(f.size() >= 6 && f.size() <= size_t(kMaxCommandLineBytes) + 5);
    FUZZ_CHECK(f[0] == STX && f[f.size() - 2] == ETX);
    FUZZ_CHECK(size_t(256 * f[1] + f[2]) + 5 == f.size());
    FUZZ_CHECK(ReaderBcc(f) == f.back());
    FUZZ_CHECK(size_t(c.text.size() + 1) == 3 * (f.size() - 5));
}

// One row per parser; a new parser of operator text is one more row.
const std::function<void(const std::vector<uint8_t>&)> kParsers[] = {
    commandLine,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto& parse = kParsers[in.byte() % std::size(kParsers)];
    parse(in.rest());
    return 0;
}
