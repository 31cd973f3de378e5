#pragma once
#include "platform/SimSerialDevice.h"
#include "sim/core/Noise.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

// A ZAN-HUV/JEX card dispenser seen from the device side: takes STX text ETX BCC frames,
// answers ACK and, on ENQ, the reply of the command (AP, RF, SI). It keeps a card stock, the
// position of the card in its path, the state of the last operation and the outlet mode;
// issues and captures take operationMs on the line's clock.
class HuvSim : public SimPeer {
public:
    enum class Fault {
        Silence,     // no answer to the frame
        Nak,         // NAK instead of ACK
        NoReply,     // ACK, then nothing after ENQ
        ShortReply,  // the reply lacks its last two bytes
        Trailing,    // one extra byte after the reply
        IssueFails,  // the next issue ends in an issue error
        Babble,      // as the persistent fault: random bytes without pause, deaf to the host
        VanishBeforeAck,  // the device vanishes as the frame arrives
        VanishAfterAck,   // the device vanishes once it has acknowledged
        VanishMidReply,   // after the ENQ, half the reply, then the device vanishes
    };
    // Card positions as the status character reports them.
    enum Position : char {
        NoCard = '0', AtOutlet = '1', PastSensor3 = '2', ReadPosition = '3', PreIssued = '4', AtSensor2 = '6'
    };

    int stock = 50;
    int preEmptyAt = 5;        // the stack reports pre-empty at or below this many cards
    int operationMs = 800;     // how long an issue or a capture runs
    int64_t ackDelayMs = 5;    // from the frame to the ACK or NAK
    int64_t replyDelayMs = 10; // from the ENQ to the reply
    char position = NoCard;
    char operation = '0';      // '0' done, '8' issuing, '4' capturing, '2' issue error, '1' capture error
    char condition = '0';      // s1
    char jam = 0;              // when set, reported as the card stack character ('2', '3', '4')
    char outletMode = '1';
    int issued = 0;            // cards that left the stock
    int captured = 0;
    int ejected = 0;           // cards pushed out of the outlet
    int baudCode = 3;
    QByteArray refuse;         // commands that begin with this text are answered NAK

    void injectNext(Fault f) { faults_.push_back(f); }
    // A fault that every frame suffers (none when empty).
    std::optional<Fault> persistent;
    // "silence", "nak", "noreply", "short", "trailing", "issuefails", "babble"; empty for
    // another text.
    static std::optional<Fault> faultNamed(const QString& name);
    // Every well-formed command text received, oldest first.
    const std::vector<QByteArray>& received() const { return received_; }
    void clearReceived() { received_.clear(); }

    // The status characters s1 s2 s3 s4 as they stand at time now.
    QByteArray status(int64_t now);

    void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) override;
    void lineOpened(bool open) override;
    bool streaming() const override { return persistent == Fault::Babble; }
    void streamBytes(uint8_t* out, size_t n) override { noise_.fill(out, n); }

    static std::vector<uint8_t> replyFrame(const QByteArray& text);

private:
    void takeFrame(const QByteArray& text, SimLine& line);
    void settle(int64_t now);
    bool takeFault(Fault f);

    std::deque<Fault> faults_;
    std::vector<QByteArray> received_;
    std::vector<uint8_t> rx_;
    bool inFrame_ = false;
    bool bccNext_ = false;
    bool awaitingEnq_ = false;
    std::vector<uint8_t> pendingReply_;
    // The operation running: done at endsAt, leaving the card at endPosition.
    int64_t endsAt_ = -1;
    char endPosition_ = NoCard;
    bool failing_ = false;
    bool vanishAfterReply_ = false;  // the reply waiting for the ENQ is the device's last word
    Noise noise_;
};
