// The parsers of what the operator types. Input: one byte choosing the parser, then the text
// (UTF-8). Each parser checks the promises its result makes.
#include "FuzzInput.h"

#include "reader/console/CommandLine.h"
#include "reader/link/ReaderFrame.h"

#include <QString>
#include <functional>

namespace {

void commandLine(const QString& text)
{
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
const std::function<void(const QString&)> kParsers[] = {
    commandLine,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto& parse = kParsers[in.byte() % std::size(kParsers)];
    const std::vector<uint8_t> text = in.rest();
    parse(QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size())));
    return 0;
}
