// The reader simulator's frame parser and every command family behind it, fed arbitrary host
// bytes: the simulator must survive whatever a host (or a fuzzed console) sends.
//
// Input: one byte choosing the model, then writes of [length][bytes] as the host makes them.
#include "FuzzInput.h"

#include "sim/reader/ContactCardSim.h"
#include "sim/reader/CpuSamSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"

namespace {

// The host's end, on a clock of its own; only counts what the device answers.
class CountingLine : public SimLine {
public:
    void send(const std::vector<uint8_t>& bytes, int64_t delayMs) override
    {
        FUZZ_CHECK(!gone_);
        FUZZ_CHECK(delayMs >= 0);
        sent_ += bytes.size();
    }
    void hangUp(int64_t) override { gone_ = true; }
    int64_t now() override { return 0; }
    size_t sent() const { return sent_; }

private:
    size_t sent_ = 0;
    bool gone_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kModels[] = {"VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ"};
    FuzzInput in(data, size);
    const QString model = QLatin1String(kModels[in.byte() % 6]);
    auto sim = makeReaderSim(model);
    installCommonCommandsSim(*sim, model);
    installMoveCommandsSim(*sim, model);
    installContactCardSim(*sim);
    installCpuSamSim(*sim);
    installMagUploadSim(*sim, model);
    sim->lineOpened(true);
    CountingLine line;
    size_t written = 0;
    while (!in.empty()) {
        const std::vector<uint8_t> bytes = in.bytes(in.byte());
        written += bytes.size();
        sim->hostWrote(bytes, line);
    }
    // Each frame of at least 7 bytes gets at most an ACK or NAK and one reply of a bounded size.
    FUZZ_CHECK(line.sent() <= (written + 1) * (5 + 65535));
    return 0;
}
