/*
 * Keeps simulated serial devices under COM numbers and gives ports forwarders to them, so a test
 * can still reach a device that a port uses. The factory looks a number up at each call, so it
 * also finds devices attached after it was made.
 */
#include "support/SimPorts.h"

// Shares ownership, so a device detached while a port holds its handle lives on until that handle
// goes.
class SimPorts::Handle : public SerialDevice {
public:
    explicit Handle(std::shared_ptr<SimSerialDevice> d) : d_(std::move(d)) {}
    ~Handle() override { d_->close(); }
    void open(const PortSettings& s) override { d_->open(s); }
    void close() override { d_->close(); }
    bool isOpen() const override { return d_->isOpen(); }
    void applySettings(const PortSettings& s) override { d_->applySettings(s); }
    size_t readAvailable(uint8_t* b, size_t m) override { return d_->readAvailable(b, m); }
    void write(const uint8_t* p, size_t n) override { d_->write(p, n); }
    bool waitReadable(int64_t t) override { return d_->waitReadable(t); }
    void discardInput() override { d_->discardInput(); }
    void discardOutput() override { d_->discardOutput(); }
    void setRTS(bool on) override { d_->setRTS(on); }
    void setDTR(bool on) override { d_->setDTR(on); }
    QString path() const override { return d_->path(); }

private:
    std::shared_ptr<SimSerialDevice> d_;
};

SimSerialDevice& SimPorts::attach(int commPort, SimPeer& peer)
{
    auto d = std::make_shared<SimSerialDevice>(clock_, peer, QStringLiteral("sim:COM%1").arg(commPort));
    // A number already taken gets the new device; handles made earlier keep the old one.
    devices_[commPort] = d;
    return *d;
}

SimSerialDevice* SimPorts::device(int commPort)
{
    const auto it = devices_.find(commPort);
    return it == devices_.end() ? nullptr : it->second.get();
}

CommPort::DeviceFactory SimPorts::factory()
{
    // Captures this, so the factory must not be called once the SimPorts is gone.
    return [this](int n) -> std::unique_ptr<SerialDevice> {
        const auto it = devices_.find(n);
        if (it == devices_.end()) return nullptr;
        return std::make_unique<Handle>(it->second);
    };
}
