/*
 * Simulates a dispenser that answers each command directly, with no ENQ step, and moves cards on
 * the line's clock. hostWrote() is a byte-wise state machine that hands checked text to
 * takeFrame(), which picks a fault, acts on the command and answers. No timer runs: settle() works
 * out from since_ which phase has been reached, so it has to run before phase_ or stock_ decides
 * anything.
 */
#include "sim/dispenser/GwoSim.h"

#include <algorithm>

namespace {
constexpr uint8_t kSTX = 0x02, kETX = 0x03, kACK = 0x06, kNAK = 0x15;
constexpr int kMaxFrame = 64;

QByteArray bytesOf(std::initializer_list<uint8_t> b) { return QByteArray(reinterpret_cast<const char*>(std::data(b)), int(b.size())); }
}  // namespace

GwoSim::GwoSim(QByteArray address) : address_(std::move(address)) {}

int GwoSim::count(const QByteArray& command) const { return int(std::count(received_.begin(), received_.end(), command)); }

char GwoSim::hopperChar() const
{
    if (stock_ <= 0) return '2';
    return stock_ <= lowMark_ ? '1' : '0';
}

// Steps since_ by whole phase lengths, not to now, so one late call passes through every phase
// missed. With 300 and 400 ms, an issue begun at 1000 succeeds at 1300 and is Ready at 1700, or
// PreIssued until 2100.
void GwoSim::settle(int64_t now)
{
    for (;;) {
        if (phase_ == Phase::Issuing && now >= since_ + issueMs) {
            since_ += issueMs;
            if (failNext_) {
                failNext_ = false;
                phase_ = Phase::Failed;
            } else {
                --stock_;
                ++issued_;
                phase_ = Phase::Succeeded;
            }
        } else if ((phase_ == Phase::Succeeded || phase_ == Phase::Failed || phase_ == Phase::Refused ||
                    phase_ == Phase::PreIssued) && now >= since_ + showMs) {
            since_ += showMs;
            // stock_ already excludes the card just issued, so there must be another one for
            // PreIssued.
            phase_ = phase_ == Phase::Succeeded && preIssue_ && stock_ > 0 ? Phase::PreIssued : Phase::Ready;
        } else {
            return;
        }
    }
}

char GwoSim::stateChar(int64_t now)
{
    settle(now);
    switch (phase_) {
    case Phase::Ready: return '0';
    case Phase::Issuing: return '1';
    case Phase::Succeeded: return '3';
    case Phase::Failed: return '4';
    case Phase::PreIssued: return '5';
    case Phase::Refused: return '6';
    }
    return '0';
}

// The check byte covers the leading ACK too: address 15 with state 0 and hopper 0 gives 16 hex.
QByteArray GwoSim::statusReply(const QByteArray& address, char state, char hopper)
{
    QByteArray r = bytesOf({kACK, kSTX, 'S', 'F'});
    r.append(address.left(1)).append(address.right(1)).append(state).append(hopper).append(char(kETX));
    uint8_t x = 0;
    for (char c : r) x ^= uint8_t(c);
    return r.append(char(x));
}

void GwoSim::hostWrote(const std::vector<uint8_t>& bytes, SimLine& line)
{
    if (streaming()) return;  // a babbling device hears nothing
    for (uint8_t b : bytes) {
        // Tested before anything else, so the two address bytes are swallowed whatever their
        // values.
        if (ackLeft_ > 0) {  // the host's acknowledgement of a status reply: ACK and our address
            if (--ackLeft_ == 0) ++answers_;
            continue;
        }
        if (bccNext_) {
            bccNext_ = false;
            // rx_ holds only the text, so STX and ETX are put in here: 15AP needs check byte 14
            // hex.
            uint8_t x = kSTX ^ kETX;
            for (char c : rx_) x ^= uint8_t(c);
            if (x == b) takeFrame(rx_, line);  // a bad check byte goes unanswered
            rx_.clear();
            continue;
        }
        if (inFrame_) {
            if (b == kETX) {
                inFrame_ = false;
                bccNext_ = true;
            } else if (rx_.size() < kMaxFrame) {
                rx_.append(char(b));
            }
            continue;
        }
        if (b == kSTX) {
            inFrame_ = true;
            rx_.clear();
        } else if (b == kACK) {
            ackLeft_ = 2;
        }
    }
}

void GwoSim::answer(SimLine& line, uint8_t head, std::optional<Fault> fault)
{
    QByteArray addr = address_;
    if (fault == Fault::WrongAddress) addr = address_ == "00" ? "01" : "00";
    if (fault == Fault::Nak) head = kNAK;
    QByteArray out = QByteArray(1, char(head)) + addr.left(1) + addr.right(1);
    if (fault == Fault::ShortReply) out.chop(1);
    sendAnswer(line, out, fault);
}

void GwoSim::sendAnswer(SimLine& line, QByteArray bytes, std::optional<Fault> fault)
{
    // Half of a 3-byte answer is 1 byte, of a 10-byte status 5; the hang-up comes 5 ms after them
    // so that they still go out.
    if (fault == Fault::VanishMidAnswer) bytes.truncate(bytes.size() / 2);
    line.send(std::vector<uint8_t>(bytes.begin(), bytes.end()), answerDelayMs);
    if (fault == Fault::VanishMidAnswer) line.hangUp(answerDelayMs + 5);
}

void GwoSim::takeFrame(const QByteArray& text, SimLine& line)
{
    if (address_.isEmpty() || !text.startsWith(address_)) return;  // another dispenser's frame
    const QByteArray cmd = text.mid(address_.size());
    received_.push_back(cmd);
    std::optional<Fault> fault;
    if (!next_.empty()) {
        fault = next_.front();
        next_.pop_front();
    } else {
        fault = persistent_;
    }
    // Silence and VanishBeforeAnswer end here, before the command acts; under Nak or WrongAddress
    // a DC still issues its card.
    if (fault == Fault::Silence) return;
    if (fault == Fault::VanishBeforeAnswer) {
        line.hangUp();
        return;
    }

    const int64_t now = line.now();
    if (cmd == "AP") {
        if (fault == Fault::Nak) return answer(line, kNAK, std::nullopt);
        QByteArray addr = fault == Fault::WrongAddress ? QByteArray(address_ == "00" ? "01" : "00") : address_;
        const char state = stateChar(now);  // settles the last issue first, so the hopper counts its card
        QByteArray r = statusReply(addr, state, hopperChar());
        if (fault == Fault::ShortReply) r.chop(1);
        sendAnswer(line, r, fault);
        return;
    }
    // Without this an issue that has already ended would still refuse the next DC as busy.
    settle(now);
    uint8_t head = kACK;
    if (cmd == "DC") {
        if (phase_ == Phase::Issuing) {
            head = kNAK;  // busy with the last card
        } else {
            // An empty hopper is still acknowledged; the host learns of the refusal from the state
            // in AP.
            phase_ = stock_ > 0 ? Phase::Issuing : Phase::Refused;
            since_ = now;
        }
    } else if (cmd == "RS") {
        // Abandons a running issue before its card leaves the stock.
        phase_ = Phase::Ready;
        since_ = now;
    } else if (cmd == "IP" || cmd == "IE") {
        preIssue_ = cmd == "IP";
    } else if (cmd.size() == 2 && cmd[0] == 'B' && cmd[1] >= '0' && cmd[1] <= '5') {
        baudCode_ = cmd[1] - '0';
    } else {
        head = kNAK;
    }
    answer(line, head, fault);
}
