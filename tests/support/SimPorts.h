#pragma once
#include "platform/CommPort.h"
#include "platform/SimSerialDevice.h"

#include <map>
#include <memory>

// Simulated devices on COM numbers, for a CommPort's device factory. The devices outlive the
// ports that use them; a number without a device is an absent port (8002).
class SimPorts {
public:
    explicit SimPorts(Clock& clock) : clock_(clock) {}
    SimSerialDevice& attach(int commPort, SimPeer& peer);
    void detach(int commPort) { devices_.erase(commPort); }
    SimSerialDevice* device(int commPort);
    CommPort::DeviceFactory factory();

private:
    // A CommPort owns its device; this thin forwarder lets the test keep the real one.
    class Handle;
    Clock& clock_;
    std::map<int, std::shared_ptr<SimSerialDevice>> devices_;
};
