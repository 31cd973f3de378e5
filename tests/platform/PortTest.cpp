/*
 * Checks the serial layer without real hardware: parsing of line settings, numbering of ports, the
 * CommPort control and the errors of the POSIX device. The CommPort tests attach a simulated
 * device to a port number through SimPorts, and the port, created with the same ManualClock,
 * reaches it through the factory. Failures arrive as CommError, whose numeric codes the tests
 * compare. The map and device tests work on plain files in temporary folders.
 */
#include "platform/CommPort.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialDevice.h"
#include "platform/SimSerialDevice.h"
#include "sim/core/ReaderSim.h"
#include "support/SimPorts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(PortSettings, ParsesBothSpellings)
{
    const auto a = PortSettings::parse("9600n81");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->baud, 9600);
    EXPECT_EQ(a->parity, 'n');
    EXPECT_EQ(a->dataBits, 8);
    EXPECT_EQ(a->stopBits, 1);
    const auto b = PortSettings::parse("57600,E,7,2");
    ASSERT_TRUE(b);
    // The comma form and the capital parity letter come back in the compact lower-case spelling.
    EXPECT_EQ(b->text(), "57600e72");
    for (const char* bad : {"", "9600", "fast n81", "9600x81", "9600n91", "9600n83"}) EXPECT_FALSE(PortSettings::parse(bad)) << bad;
}

TEST(PortMap, EnvironmentFirstThenAdaptersThenBuiltInPorts)
{
    QTemporaryDir dev;
    // Created out of order, with ttyS10 before ttyS2, to show that numbers sort by value and not
    // as text. The last three names must be left out.
    for (const char* n : {"ttyS10", "ttyS2", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "ttySx", "tty0", "console"}) {
        QFile f(dev.filePath(QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList found = PortMap::scanDev(dev.path());
    QStringList names;
    for (const QString& p : found) names << QFileInfo(p).fileName();
    EXPECT_EQ(names, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS2", "ttyS10"}));

    // The lookup answers for COM3 alone, which would otherwise be ttyACM0, third in the list. The
    // override shifts no other port: COM6 is still the sixth entry, ttyS10.
    PortMap map(found, [](const QString& name) { return name == "COM3" ? QStringLiteral("/dev/ttyX") : QString(); });
    EXPECT_EQ(QFileInfo(map.pathFor(1)).fileName(), "ttyUSB0");
    EXPECT_EQ(map.pathFor(3), "/dev/ttyX");
    EXPECT_EQ(QFileInfo(map.pathFor(6)).fileName(), "ttyS10");
    EXPECT_TRUE(map.pathFor(7).isEmpty());
    EXPECT_TRUE(map.pathFor(0).isEmpty());
}

TEST(CommPort, ErrorsOfTheControl)
{
    ManualClock clock;
    ReaderSim sim;
    SimPorts ports(clock);
    auto& dev = ports.attach(2, sim);
    CommPort port(clock, ports.factory());

    // Gives 0 when nothing is thrown; an exception other than CommError passes through and fails
    // the test.
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const CommError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { port.InBufferCount(); }), 8018);
    EXPECT_EQ(code([&] { port.Output("x"); }), 8018);
    EXPECT_EQ(code([&] { port.setCommPort(0); }), 8002);
    // Choosing an empty port succeeds; only opening it fails. The failed open leaves the port
    // closed, so the number can still be changed to 2 below.
    port.setCommPort(1);
    EXPECT_EQ(code([&] { port.setPortOpen(true); }), 8002);  // nothing on COM1
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(code([&] { port.setSettings("9600q81"); }), 380);
    port.setCommPort(2);
    dev.setBusy(true);
    EXPECT_EQ(code([&] { port.setPortOpen(true); }), 8005);
    dev.setBusy(false);
    dev.setDenied(true);
    EXPECT_EQ(code([&] { port.setPortOpen(true); }), 70);
    dev.setDenied(false);
    port.setPortOpen(true);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(code([&] { port.setPortOpen(true); }), 8005);
    EXPECT_EQ(code([&] { port.setCommPort(1); }), 8005);
    // Settings changed while the port is open reach the device at once.
    port.setSettings("19200n81");
    EXPECT_EQ(dev.settings().baud, 19200);
    port.setPortOpen(false);
    EXPECT_EQ(code([&] { port.setPortOpen(false); }), 8018);
}

TEST(CommPort, InputLenAndDiscard)
{
    ManualClock clock;
    ReaderSim sim;
    SimPorts ports(clock);
    auto& dev = ports.attach(1, sim);
    CommPort port(clock, ports.factory());
    port.setPortOpen(true);
    dev.send({1, 2, 3, 4, 5});
    port.setInputLen(2);
    EXPECT_EQ(port.Input(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(port.InBufferCount(), 3);
    // A length of 0 takes all that is waiting, here the 3 bytes left of 5.
    port.setInputLen(0);
    EXPECT_EQ(port.Input().size(), 3);
    dev.send({9, 9});
    port.setInBufferCount(0);
    EXPECT_EQ(port.InBufferCount(), 0);
    // A wait for bytes that never come ends at its deadline, on the clock.
    const int64_t t0 = clock.ticks();
    EXPECT_FALSE(port.WaitForInput(1, 1500));
    EXPECT_EQ(clock.ticks() - t0, 1500);
    // The byte is due 400 ticks on, so the wait ends on its arrival at 1500 + 400 = 1900, not at
    // its deadline of 3000.
    dev.send({7}, 400);
    EXPECT_TRUE(port.WaitForInput(1, 1500));
    EXPECT_EQ(clock.ticks() - t0, 1900);
}

TEST(PosixSerialDevice, OpenErrorsMapAsALinuxUserExpects)
{
    auto code = [](const QString& path) {
        PosixSerialDevice d(path);
        try {
            d.open(PortSettings{});
        } catch (const CommError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code("/dev/does-not-exist-zan"), 8002);
    QTemporaryDir dir;
    QFile f(dir.filePath("plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(code(f.fileName()), 8002);  // not a terminal
    // Root passes over permission bits, so the read-only file would not be refused there.
    if (geteuid() != 0) {
        f.setPermissions(QFileDevice::ReadOwner);
        EXPECT_EQ(code(f.fileName()), 70);
    }
}
