/*
 * Runs one command to the magnetic reader as a handshake: frame out, ACK in, ENQ out, reply in,
 * with each step logged on the way. The caller's MagExchangeSteps picks the wait for each answer,
 * either a deadline on whole seconds or one look after a fixed pause. The first step that fails
 * ends the exchange, and its outcome goes back in MagExchangeResult with whatever bytes were read
 * until then. A CommError from the port becomes an outcome too, so callers test the result instead
 * of catching it.
 */
#include "reader/magnetic/MagTestExchange.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/MagTestLog.h"

#include <cmath>

bool isVanished(const CommError& e) { return e.code() == CommError::DeviceIO || e.code() == CommError::PortNotOpen; }

int64_t magDeadlineWaitMs(Clock& clock, int seconds, int32_t& deadlineS)
{
    const int64_t nowMs = clock.timeOfDay().msecsSinceStartOfDay();
    // Rounding the deadline makes the real wait differ from seconds by up to half a second: with 3
    // s, a start at 36000.400 s gives deadline 36003 and a wait of 2600 ms, a start at 36000.600 s
    // gives 36004 and 3400 ms.
    deadlineS = int32_t(std::nearbyint(double(nowMs) / 1000.0 + seconds));
    const int64_t left = int64_t(deadlineS) * 1000 - nowMs;
    return left > 0 ? left : 0;
}

bool magAwaitBytes(CommPort& port, Clock& clock, int count, int timeoutS, int32_t& deadlineS)
{
    return port.WaitForInput(count, magDeadlineWaitMs(clock, timeoutS, deadlineS));
}

namespace {

// Waits on the clock as the step says; true when at least count bytes are pending.
bool awaitBytes(CommPort& port, Clock& clock, int count, int timeoutS, int pauseMs, int32_t& deadlineS)
{
    // With a pause set, timeoutS is ignored and deadlineS keeps its earlier value.
    if (pauseMs > 0) {
        clock.sleepMs(pauseMs);
        return port.InBufferCount() >= count;
    }
    return magAwaitBytes(port, clock, count, timeoutS, deadlineS);
}

QByteArray takeAll(CommPort& port)
{
    port.setInputLen(0);
    return port.Input();
}

}  // namespace

MagExchangeResult MagTestExchange(CommPort& port, Clock& clock, const std::function<void(const QString&)>& log,
                                  const std::vector<uint8_t>& frame, const MagExchangeSteps& steps, int32_t& deadlineS)
{
    MagExchangeResult r;
    try {
        // Bytes left from an earlier exchange would otherwise be taken for the answer to this
        // frame.
        port.setInBufferCount(0);
        const QByteArray out(reinterpret_cast<const char*>(frame.data()), int(frame.size()));
        port.Output(out);
        if (steps.logFrame) log(magLogBytes(QStringLiteral("SD: "), out));

        if (!awaitBytes(port, clock, 1, steps.ackTimeoutS, steps.ackPauseMs, deadlineS)) {
            r.outcome = MagOutcome::NoAck;
            return r;
        }
        r.ack = takeAll(port);
        log(magLogBytes(QStringLiteral("RD: "), r.ack));
        // Only the first byte decides. Bytes that came along with the ACK are already taken, so
        // they stay in r.ack and are missing from the reply.
        if (uint8_t(r.ack.at(0)) != ACK) {
            r.outcome = MagOutcome::NotAck;
            return r;
        }

        port.Output(QByteArray(1, char(ENQ)));
        log(QStringLiteral("SD: 05"));
        if (!steps.awaitReply) {
            r.outcome = MagOutcome::Ok;
            return r;
        }
        if (!awaitBytes(port, clock, steps.replyMinBytes, steps.replyTimeoutS, steps.replyPauseMs, deadlineS)) {
            r.outcome = MagOutcome::NoReply;
            return r;
        }
        if (steps.settlePauseMs > 0) {
            clock.sleepMs(steps.settlePauseMs);
            // The length is fixed at the count seen after the pause, so later bytes stay pending;
            // it then goes back to 0, which takes all.
            port.setInputLen(port.InBufferCount());
            r.reply = port.Input();
            port.setInputLen(0);
        } else {
            r.reply = takeAll(port);
        }
        log(magLogBytes(QStringLiteral("RD: "), r.reply) + (steps.emptyLineAfterReply ? QStringLiteral("\r\n") : QString()));

        if (steps.compareBcc) {
            uint8_t x = 0;
            // XOR of every byte but the last, STX included: 02 00 02 4E 30 03 gives 7D, which must
            // be the last byte.
            for (int i = 0; i + 1 < r.reply.size(); ++i) x ^= uint8_t(r.reply.at(i));
            if (r.reply.isEmpty() || x != uint8_t(r.reply.back())) {
                r.outcome = MagOutcome::BadBcc;
                return r;
            }
        }
        r.outcome = MagOutcome::Ok;
    } catch (const CommError& e) {
        r.outcome = MagOutcome::RuntimeError;
        r.vanished = isVanished(e);
    }
    return r;
}
