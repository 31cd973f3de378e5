// The reader exchange against a device that answers each host write with arbitrary bytes, in
// arbitrary chunks and after arbitrary delays, on the simulated line and the manual clock.
//
// Input: one byte of console switches (bit 0 keeps the monitor's record), then chunks of
// [control][length][bytes]. The low 7 bits of control give the chunk's delay in units of
// 25 ms after the previous one (127: the device vanishes instead); bit 7 set ends the answer
// to the current host write, so the next chunks answer the next write (the ENQ, the next frame).
#include "FuzzSupport.h"

#include "platform/ModuleState.h"
#include "reader/link/ReaderLink.h"
#include "support/MemorySink.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

namespace {

constexpr int64_t kWholeExchangeMs = kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs;


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t switches = in.byte();
    ManualClock clock;
    RecordingUi ui;
    MemorySink sink;
    sink.keep = switches & 1;
    ScriptedDevice device(in);
    SimPorts ports(clock);
    ports.attach(1, device);
    CommPort port(clock, ports.factory());
    ReaderLink link(port, clock, ui, sink);
    port.setCommPort(1);
    port.setPortOpen(true);
    PortReady = kTrue;

    const std::vector<uint8_t> frames[] = {ReaderFrame(0x31, 0x30), ReaderFrame(0x30, 0x30),
                                           ReaderFrame(0x32, 0x2F, {0x00})};
    for (const auto& frame : frames) {
        ui.clear();
        ReaderReply reply;
        const int64_t start = clock.ticks();
        const int16_t r = link.SendReaderCommand(frame, reply);
        FUZZ_CHECK(r == kExchangeOk || r == kExchangeFailed || r == kExchangeNegative);
        FUZZ_CHECK(clock.ticks() - start <= kWholeExchangeMs);
        FUZZ_CHECK(ui.boxes.size() <= 1);
        FUZZ_CHECK(reply.count >= 0 && reply.count <= kReplyBufferSize);
        FUZZ_CHECK(reply.bodyLength() <= reply.count);
        if (r == kExchangeNegative) FUZZ_CHECK(reply.isNegative());
        try {
            FUZZ_CHECK(port.InBufferCount() <= 65536);
        } catch (const CommError&) {
            // the device has vanished: the next exchange must say so with its box
        }
        if (in.empty()) break;
    }
    PortReady = kFalse;
    return 0;
}
