#pragma once
#include "platform/SimSerialDevice.h"
#include "sim/core/Noise.h"

#include <QByteArray>
#include <deque>
#include <optional>
#include <vector>

// A ZAN-GWO/LYF card dispenser seen from the device side. It answers frames addressed to it
// with ACK or NAK and its address, replies to "AP" with its 10-byte status, and keeps a card
// stock and the phase of the last issue on the line's clock.
class GwoSim : public SimPeer {
public:
    enum class Fault {
        Silence,       // no answer at all
        WrongAddress,  // the answer carries another address
        Nak,           // NAK instead of ACK (also to "AP")
        ShortReply,    // one byte short: a 2-byte answer, a 9-byte status
        Babble,        // as the persistent fault: random bytes without pause, deaf to the host
        VanishBeforeAnswer,  // the device vanishes as the frame arrives
        VanishMidAnswer,     // the first half of the answer or status, then the device vanishes
    };

    explicit GwoSim(QByteArray address = "15");

    void setAddress(const QByteArray& address) { address_ = address; }
    QByteArray address() const { return address_; }
    void setStock(int cards) { stock_ = cards; }
    int stock() const { return stock_; }
    void setLowMark(int cards) { lowMark_ = cards; }
    // The next issue ends as failed ('4') instead of taking a card.
    void failNextIssue() { failNext_ = true; }
    void injectNext(Fault f) { next_.push_back(f); }
    void setPersistentFault(std::optional<Fault> f) { persistent_ = f; }
    void clearFaults() { next_.clear(); persistent_.reset(); }

    // Commands received that were addressed to this dispenser (without the address), oldest first.
    const std::vector<QByteArray>& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    int count(const QByteArray& command) const;
    // Acknowledgements the host sent for status replies (ACK and the address).
    int statusAnswers() const { return answers_; }
    int issued() const { return issued_; }
    bool preIssue() const { return preIssue_; }
    int baudCode() const { return baudCode_; }  // the digit of the last "B" command, -1 none

    // The status characters as an "AP" would report them now.
    char stateChar(int64_t now);
    char hopperChar() const;

    // Phase lengths in milliseconds.
    int issueMs = 300;
    int showMs = 400;
    // From the frame to the answer or the status reply.
    int64_t answerDelayMs = 5;

    void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) override;
    void lineOpened(bool) override { rx_.clear(); inFrame_ = false; ackLeft_ = 0; }
    bool streaming() const override { return persistent_ == Fault::Babble; }
    void streamBytes(uint8_t* out, size_t n) override { noise_.fill(out, n); }

    static QByteArray statusReply(const QByteArray& address, char state, char hopper);

private:
    enum class Phase { Ready, Issuing, Succeeded, Failed, Refused, PreIssued };
    void settle(int64_t now);
    void takeFrame(const QByteArray& text, SimLine& line);
    void answer(SimLine& line, uint8_t head, std::optional<Fault> fault);
    void sendAnswer(SimLine& line, QByteArray bytes, std::optional<Fault> fault);

    QByteArray address_;
    int stock_ = 50;
    int lowMark_ = 5;
    bool failNext_ = false;
    bool preIssue_ = false;
    int baudCode_ = -1;
    int issued_ = 0;
    int answers_ = 0;
    Phase phase_ = Phase::Ready;
    int64_t since_ = 0;
    std::deque<Fault> next_;
    std::optional<Fault> persistent_;
    std::vector<QByteArray> received_;
    QByteArray rx_;
    bool inFrame_ = false;
    bool bccNext_ = false;
    int ackLeft_ = 0;
    Noise noise_;
};
