/*
 * Simulates a dispenser whose commands run in two steps: ACK or NAK for the frame, then a reply
 * when the host sends ENQ. hostWrote() cuts out and checks frames, takeFrame() carries out the
 * command and prepares pendingReply_, and the ENQ branch sends it. Card movement takes time but no
 * timer runs: a command stores its end time and target, and settle() books the result once that
 * time has passed. That is why takeFrame() and status() settle before they use position or stock.
 */
#include "sim/dispenser/HuvSim.h"

#include <algorithm>

namespace {
constexpr uint8_t kSTX = 0x02, kETX = 0x03, kENQ = 0x05, kACK = 0x06, kNAK = 0x15;

// Where each FC digit leaves the card.
char fcPosition(char digit)
{
    switch (digit) {
    case '1': return HuvSim::PreIssued;
    case '6': return HuvSim::AtSensor2;
    case '2': return HuvSim::PastSensor3;
    case '3': return HuvSim::AtOutlet;
    case '7': return HuvSim::ReadPosition;
    case '4': return HuvSim::AtOutlet;
    case '0': return HuvSim::NoCard;  // out of the outlet
    default: return 0;
    }
}
}  // namespace

// The check byte is the XOR of every other byte, STX and ETX included: SI0 becomes 02 53 49 30 03
// with check byte 2B (all hex).
std::vector<uint8_t> HuvSim::replyFrame(const QByteArray& text)
{
    std::vector<uint8_t> f{kSTX};
    uint8_t x = kSTX ^ kETX;
    for (char c : text) {
        f.push_back(uint8_t(c));
        x ^= uint8_t(c);
    }
    f.push_back(kETX);
    f.push_back(x);
    return f;
}

std::optional<HuvSim::Fault> HuvSim::faultNamed(const QString& name)
{
    const std::pair<const char*, Fault> names[] = {{"silence", Fault::Silence},       {"nak", Fault::Nak},
                                                   {"noreply", Fault::NoReply},       {"short", Fault::ShortReply},
                                                   {"trailing", Fault::Trailing},     {"issuefails", Fault::IssueFails},
                                                   {"babble", Fault::Babble}};
    for (const auto& [n, f] : names)
        if (name == QLatin1String(n)) return f;
    return std::nullopt;
}

// A queued fault waits until some step asks for its kind, whatever stands before it in the queue;
// a persistent one is not used up and leaves queued entries of its kind alone.
bool HuvSim::takeFault(Fault f)
{
    if (persistent == f) return true;
    const auto it = std::find(faults_.begin(), faults_.end(), f);
    if (it == faults_.end()) return false;
    faults_.erase(it);
    return true;
}

// Drops only the half-done exchange; card movement goes on across a reopened line.
void HuvSim::lineOpened(bool)
{
    rx_.clear();
    inFrame_ = bccNext_ = awaitingEnq_ = vanishAfterReply_ = false;
    pendingReply_.clear();
}

void HuvSim::settle(int64_t now)
{
    if (endsAt_ < 0 || now < endsAt_) return;
    endsAt_ = -1;
    // A failed issue leaves card position, stock and counters as they were; operation 8 turns into
    // 2.
    if (failing_) {
        operation = operation == '8' ? '2' : '1';
        failing_ = false;
        return;
    }
    if (operation == '8') {
        // A card leaves the stock only when none is in the path: pre-issuing with 10 cards leaves
        // 9, and a later DC moves that same card, so 9 remain.
        if (position == NoCard) {
            --stock;
            ++issued;
        }
        if (endPosition_ == NoCard) ++ejected;
    } else if (operation == '4') {
        ++captured;
    }
    position = endPosition_;
    operation = '0';
}

QByteArray HuvSim::status(int64_t now)
{
    settle(now);
    char s3 = '0';
    if (jam) s3 = jam;
    else if (stock > 0 && stock <= preEmptyAt) s3 = '1';
    char s4 = position;
    // With the stock empty the last character tells two facts at once: a card at the outlet is
    // reported as 9, no card as 8.
    if (stock <= 0 && position == NoCard) s4 = '8';
    else if (stock <= 0) {
        switch (position) {
        case AtOutlet: s4 = '9'; break;
        case ReadPosition: s4 = 'B'; break;
        case PreIssued: s4 = 'C'; break;
        case AtSensor2: s4 = 'E'; break;
        case PastSensor3: s4 = 'A'; break;
        default: break;
        }
    }
    return QByteArray() + condition + operation + s3 + s4;
}

void HuvSim::hostWrote(const std::vector<uint8_t>& bytes, SimLine& line)
{
    if (streaming()) return;  // a babbling device hears nothing
    for (uint8_t b : bytes) {
        if (bccNext_) {
            bccNext_ = false;
            inFrame_ = false;
            uint8_t x = kSTX ^ kETX;
            for (uint8_t c : rx_) x ^= c;
            const QByteArray text(reinterpret_cast<const char*>(rx_.data()), int(rx_.size()));
            rx_.clear();
            if (x != b) {
                line.send({kNAK}, ackDelayMs);
                continue;
            }
            takeFrame(text, line);
            continue;
        }
        if (inFrame_) {
            if (b == kETX) bccNext_ = true;
            else rx_.push_back(b);
            continue;
        }
        if (b == kSTX) {
            inFrame_ = true;
            rx_.clear();
            // A new frame forfeits a reply the host has not fetched.
            awaitingEnq_ = false;
        } else if (b == kENQ && awaitingEnq_) {
            awaitingEnq_ = false;
            if (!pendingReply_.empty()) line.send(pendingReply_, replyDelayMs);
            if (vanishAfterReply_) line.hangUp(replyDelayMs + 5);
            vanishAfterReply_ = false;
            pendingReply_.clear();
        }
    }
}

void HuvSim::takeFrame(const QByteArray& text, SimLine& line)
{
    received_.push_back(text);
    if (takeFault(Fault::Silence)) return;
    if (takeFault(Fault::VanishBeforeAck)) {
        line.hangUp();
        return;
    }
    if (takeFault(Fault::Nak) || (!refuse.isEmpty() && text.startsWith(refuse))) {
        line.send({kNAK}, ackDelayMs);
        return;
    }
    const int64_t now = line.now();
    // Must come before start(), which overwrites endsAt_ and would lose the result of a movement
    // that has just ended.
    settle(now);
    const QByteArray cmd = text.left(2);
    const char digit = text.size() > 2 ? text[2] : 0;
    QByteArray reply;
    auto start = [&](char op, char endPos) {
        operation = op;
        endPosition_ = endPos;
        endsAt_ = now + operationMs;
        // The order of the two tests keeps an IssueFails fault queued until an issue begins.
        failing_ = op == '8' && takeFault(Fault::IssueFails);
    };
    if (cmd == "AP") reply = "SF" + status(now);
    else if (cmd == "RF") reply = "SF" + status(now).mid(1);
    else if (cmd == "SI") reply = QByteArray("SI") + outletMode;
    else if (cmd == "DC" || cmd == "FC") {
        const char target = cmd == "DC" ? char(AtOutlet) : fcPosition(digit);
        if (cmd == "FC" && target == 0) {
            line.send({kNAK}, ackDelayMs);
            return;
        }
        // Nothing moves, yet the command still gets its ACK; the host sees the 2 in the next
        // status.
        if (stock <= 0 && position == NoCard) operation = '2';
        else start('8', target);
    } else if (cmd == "CP") {
        if (position == NoCard) operation = '1';
        else start('4', NoCard);
    } else if (cmd == "RS") {
        endsAt_ = -1;
        operation = '0';
        jam = 0;
    } else if (cmd == "CS" && digit >= '0' && digit <= '5') {
        baudCode = digit - '0';
    } else if (cmd == "IN" && digit >= '0' && digit <= '2') {
        outletMode = digit;
    } else {
        line.send({kNAK}, ackDelayMs);
        return;
    }
    line.send({kACK}, ackDelayMs);
    awaitingEnq_ = true;
    pendingReply_.clear();
    vanishAfterReply_ = false;
    if (takeFault(Fault::VanishAfterAck)) {
        line.hangUp(ackDelayMs + 1);
        return;
    }
    if (reply.isEmpty() || takeFault(Fault::NoReply)) return;
    // Built now, so the host gets the state at the frame's arrival even if its ENQ comes later.
    pendingReply_ = replyFrame(reply);
    if (takeFault(Fault::ShortReply)) pendingReply_.resize(pendingReply_.size() - 2);
    if (takeFault(Fault::Trailing)) pendingReply_.push_back(0x55);
    // The hang-up waits for the ENQ, so that the first half of the frame goes out before it.
    if (takeFault(Fault::VanishMidReply)) {
        pendingReply_.resize(pendingReply_.size() / 2);
        vanishAfterReply_ = true;
    }
}
