#pragma once
#include "platform/SimSerialDevice.h"
#include "sim/core/Noise.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A card reader seen from the device side: takes host frames, checks their check byte,
// answers ACK and, on ENQ, its reply frame. Command families register handlers by command
// byte; each family keeps its own state through state<T>().
class ReaderSim : public SimPeer {
public:
    struct Command {
        uint8_t cmd = 0;
        uint8_t param = 0;
        std::vector<uint8_t> data;   // the bytes between the parameter byte and ETX
        std::vector<uint8_t> frame;  // the whole frame as received
    };
    // Returns the reply body (LEN bytes, without STX LH LL ETX BCC).
    using Handler = std::function<std::vector<uint8_t>(const Command&)>;

    enum class FaultKind {
        Silence,       // no answer to the frame at all
        Nak,           // NAK instead of ACK
        NoReply,       // ACK, then nothing after ENQ
        ShortBody,     // header claims value more bytes than are sent
        BadBcc,        // the reply's check byte is wrong
        Negative,      // a negative reply with error code value
        Trailing,      // value extra bytes after the reply frame
        Delay,         // ACK and reply each value ms late
        HangUpAfterAck,// the device vanishes once it has acknowledged
        Oversize,      // header claims a body of value bytes (more than a reply may hold)
        HangUpBeforeAck,  // the device vanishes as the frame arrives
        HangUpMidReply,   // the device sends the header and half the body, and vanishes value ms later
        Babble,        // as the persistent fault: random bytes without pause, no answers (value 1:
                       // each frame still gets its ACK amid the noise)
    };
    struct Fault {
        FaultKind kind;
        int value = 0;
    };

    ReaderSim();

    void on(uint8_t cmd, Handler handler) { handlers_[cmd] = std::move(handler); }
    // The handler now answering cmd (empty when none), so a family can wrap another's.
    Handler handler(uint8_t cmd) const
    {
        const auto h = handlers_.find(cmd);
        return h != handlers_.end() ? h->second : Handler();
    }
    // The reader starts an exchange itself: ENQ now, and the frame of body once the host has
    // answered ACK (a fault mangles or withholds that frame as it would a reply).
    void announce(SimLine& line, std::vector<uint8_t> body, std::optional<Fault> fault = std::nullopt);
    bool announcing() const { return announcing_; }
    // Inside a host exchange: a frame half received, or the reply waiting for the host's ENQ.
    bool inExchange() const { return !rx_.empty() || awaitingEnq_; }
    // The next exchanges misbehave once each, in order; persistent faults apply to all.
    void injectNext(Fault f) { next_.push_back(f); }
    void setPersistentFault(std::optional<Fault> f) { persistent_ = f; }
    void clearFaults() { next_.clear(); persistent_.reset(); }
    // Answer only when the line runs at this speed (0: any speed).
    void setOnlySpeed(int baud) { onlySpeed_ = baud; }
    int lineSpeed() const { return lineSpeed_; }

    // Every well-formed frame received, oldest first.
    const std::vector<Command>& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    int enqCount() const { return enqCount_; }

    template <class T>
    T& state()
    {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *std::static_pointer_cast<T>(slot);
    }

    // SimPeer
    void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) override;
    void lineSettings(const PortSettings& s) override { lineSpeed_ = s.baud; }
    bool followsLineSpeed() const override { return onlySpeed_ != 0; }
    void lineOpened(bool open) override;
    bool streaming() const override { return persistent_ && persistent_->kind == FaultKind::Babble; }
    void streamBytes(uint8_t* out, size_t n) override;

    // Reply helpers for handlers: cmd, param, status character, then data.
    static std::vector<uint8_t> positive(const Command& c, uint8_t status, const std::vector<uint8_t>& data = {});
    static std::vector<uint8_t> negative(const Command& c, uint8_t code);
    static std::vector<uint8_t> frameOf(const std::vector<uint8_t>& body);

private:
    void takeFrame(const std::vector<uint8_t>& frame, SimLine& line);
    void answerEnq(SimLine& line);
    void sendReply(SimLine& line, const std::vector<uint8_t>& body, const std::optional<Fault>& f);
    std::optional<Fault> nextFault();

    std::map<uint8_t, Handler> handlers_;
    std::deque<Fault> next_;
    std::optional<Fault> persistent_;
    std::optional<Fault> current_;
    std::vector<uint8_t> rx_;
    std::vector<uint8_t> pendingReply_;  // body waiting for ENQ
    bool awaitingEnq_ = false;
    bool announcing_ = false;            // ENQ sent, the host's ACK not yet seen
    std::vector<uint8_t> announced_;
    std::optional<Fault> announceFault_;
    int onlySpeed_ = 0;
    int lineSpeed_ = 9600;
    int enqCount_ = 0;
    Noise noise_;  // the babbling device's random bytes
    std::vector<Command> received_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};
