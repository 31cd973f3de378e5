#pragma once
#include "platform/SimSerialDevice.h"

#include <deque>
#include <string>

// A simulator's end of a pseudo-terminal: the console opens the slave path as a serial port;
// the simulator reads and writes the master side.
class PtyEndpoint : public SimLine {
public:
    explicit PtyEndpoint(SimPeer& peer);
    ~PtyEndpoint() override;
    std::string slavePath() const { return slave_; }
    int masterFd() const { return master_; }
    // Milliseconds until the next queued byte is due (-1: nothing queued).
    int64_t nextDueIn();
    // Handles readable input and due output; call when poll() says so or a due time passes.
    void service(bool readable);

    void send(const std::vector<uint8_t>& bytes, int64_t delayMs = 0) override;
    void hangUp(int64_t delayMs = 0) override;
    int64_t now() override;

private:
    SimPeer& peer_;
    int master_ = -1;
    int keepSlave_ = -1;  // held open so the master never sees the console's close as hang-up
    std::string slave_;
    struct Due {
        int64_t at;
        std::vector<uint8_t> bytes;
    };
    std::deque<Due> queue_;
    int64_t hangUpAt_ = -1;  // a hang-up due later
};
