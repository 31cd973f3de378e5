/*
 * Plays the reader's half of a two-step exchange: a host frame is answered with ACK, and its reply
 * goes out only when the host sends ENQ. hostWrote() collects bytes until the length header is
 * satisfied, takeFrame() checks the frame, picks its fault and runs the handler, and answerEnq()
 * sends the body kept in pendingReply_. The fault chosen for a frame stays in current_ across both
 * steps. announce() runs the other way round: the reader sends ENQ and the host's ACK releases the
 * frame.
 */
#include "sim/core/ReaderSim.h"

namespace {
constexpr uint8_t kSTX = 0x02, kETX = 0x03, kENQ = 0x05, kACK = 0x06, kNAK = 0x15;
}

ReaderSim::ReaderSim() = default;

void ReaderSim::lineOpened(bool)
{
    rx_.clear();
    awaitingEnq_ = false;
    announcing_ = false;
    pendingReply_.clear();
}

// One-off faults come first and are used up one per accepted frame; the persistent fault applies
// only while that queue is empty.
std::optional<ReaderSim::Fault> ReaderSim::nextFault()
{
    if (!next_.empty()) {
        Fault f = next_.front();
        next_.pop_front();
        return f;
    }
    return persistent_;
}

std::vector<uint8_t> ReaderSim::positive(const Command& c, uint8_t status, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> body{c.cmd, c.param, status};
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

std::vector<uint8_t> ReaderSim::negative(const Command& c, uint8_t code) { return {'N', c.param, code}; }

// The check byte is the XOR of everything before it: body 43 30 31 becomes 02 00 03 43 30 31 03
// with check byte 40 (all hex).
std::vector<uint8_t> ReaderSim::frameOf(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> f{kSTX, uint8_t(body.size() >> 8), uint8_t(body.size() & 0xFF)};
    f.insert(f.end(), body.begin(), body.end());
    f.push_back(kETX);
    uint8_t x = 0;
    for (uint8_t b : f) x ^= b;
    f.push_back(x);
    return f;
}

void ReaderSim::streamBytes(uint8_t* out, size_t n) { noise_.fill(out, n); }

void ReaderSim::hostWrote(const std::vector<uint8_t>& bytes, SimLine& line)
{
    if (streaming() && persistent_->value == 0) return;  // a babbling device hears nothing
    if (onlySpeed_ && lineSpeed_ != onlySpeed_) return;  // at the wrong speed nothing makes sense
    for (uint8_t b : bytes) {
        // Control bytes count only between frames; inside one, the same values may be length or
        // data.
        if (rx_.empty()) {
            if (b == kENQ && awaitingEnq_) {
                answerEnq(line);
                continue;
            }
            if (b == kACK && announcing_) {
                announcing_ = false;
                sendReply(line, announced_, announceFault_);
                continue;
            }
            if (b != kSTX) continue;  // noise between frames
        }
        rx_.push_back(b);
        if (rx_.size() >= 3) {
            // The 5 are STX, two length bytes, ETX and the check byte, so a header of 02 00 03
            // means 8 bytes in total.
            const size_t total = size_t(256 * rx_[1] + rx_[2]) + 5;
            if (rx_.size() == total) {
                std::vector<uint8_t> frame;
                frame.swap(rx_);
                takeFrame(frame, line);
            }
        }
    }
}

void ReaderSim::takeFrame(const std::vector<uint8_t>& frame, SimLine& line)
{
    uint8_t x = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i) x ^= frame[i];
    // Under 7 bytes there is no room for both command and parameter. A frame refused here is not
    // recorded and uses up no fault.
    if (x != frame.back() || frame[frame.size() - 2] != kETX || frame.size() < 7) {
        line.send({kNAK});
        return;
    }
    Command c;
    c.cmd = frame[3];
    c.param = frame[4];
    c.data.assign(frame.begin() + 5, frame.end() - 2);
    c.frame = frame;
    received_.push_back(c);

    current_ = nextFault();
    const FaultKind kind = current_ ? current_->kind : FaultKind::Delay;
    const int delay = current_ && kind == FaultKind::Delay ? current_->value : 0;
    if (current_ && kind == FaultKind::Babble && current_->value == 1) line.send({kACK});
    if (current_ && (kind == FaultKind::Silence || kind == FaultKind::Babble)) return;
    if (current_ && kind == FaultKind::HangUpBeforeAck) {
        line.hangUp();
        return;
    }
    if (current_ && kind == FaultKind::Nak) {
        line.send({kNAK});
        return;
    }
    // An injected negative skips the handler, so the command changes none of its state; a command
    // without a handler gets code 0.
    if (current_ && kind == FaultKind::Negative) {
        pendingReply_ = negative(c, uint8_t(current_->value));
    } else {
        const auto h = handlers_.find(c.cmd);
        pendingReply_ = h != handlers_.end() ? h->second(c) : negative(c, 0);
    }
    awaitingEnq_ = true;
    line.send({kACK}, delay);
    if (current_ && kind == FaultKind::HangUpAfterAck) line.hangUp();
}

void ReaderSim::answerEnq(SimLine& line)
{
    ++enqCount_;
    awaitingEnq_ = false;
    const std::optional<Fault> f = current_;
    current_.reset();
    sendReply(line, pendingReply_, f);
}

void ReaderSim::announce(SimLine& line, std::vector<uint8_t> body, std::optional<Fault> fault)
{
    announced_ = std::move(body);
    announceFault_ = fault;
    announcing_ = true;
    line.send({kENQ});
}

void ReaderSim::sendReply(SimLine& line, const std::vector<uint8_t>& body, const std::optional<Fault>& f)
{
    if (f && f->kind == FaultKind::NoReply) return;
    std::vector<uint8_t> out = frameOf(body);
    if (f) {
        switch (f->kind) {
        // Only the header changes; the check byte stays the one computed for the true length. A
        // 3-byte body with value 2 claims 00 05.
        case FaultKind::ShortBody: {
            const size_t claimed = body.size() + size_t(f->value);
            out[1] = uint8_t(claimed >> 8);
            out[2] = uint8_t(claimed & 0xFF);
            break;
        }
        case FaultKind::BadBcc: out.back() ^= 0xFF; break;
        case FaultKind::Trailing: out.insert(out.end(), size_t(f->value), 0xEE); break;
        case FaultKind::HangUpMidReply:
            out.resize(3 + pendingReply_.size() / 2);
            line.send(out);
            line.hangUp(f->value);
            return;
        case FaultKind::Oversize: {
            // The finished frame is padded with 0x41 up to the claimed length: value 1000 gives
            // header bytes 03 E8 and 1005 bytes in all.
            out[1] = uint8_t(f->value >> 8);
            out[2] = uint8_t(f->value & 0xFF);
            out.resize(size_t(f->value) + 5, 0x41);
            break;
        }
        default: break;
        }
    }
    line.send(out, f && f->kind == FaultKind::Delay ? f->value : 0);
}
