// Exchanges per second over a pseudo-terminal: the full reader exchange against the simulator,
// beside a bare ping-pong of the same bytes (the floor); and the CPU a 3 s ACK time-out costs.
#include "BenchSupport.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "platform/Ui.h"
#include "reader/link/ReaderLink.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/core/ReaderSim.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

class Server {
public:
    explicit Server(SimPeer& peer) : pty_(peer), thread_([this] { loop(); }) {}
    ~Server()
    {
        stop_ = true;
        thread_.join();
    }
    QString path() const { return QString::fromStdString(pty_.slavePath()); }

private:
    void loop()
    {
        while (!stop_) {
            pollfd p{pty_.masterFd(), POLLIN, 0};
            const int64_t due = pty_.nextDueIn();
            const int r = poll(&p, 1, due >= 0 && due < 50 ? int(due) : 50);
            pty_.service(r > 0 && (p.revents & POLLIN));
        }
    }
    PtyEndpoint pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The console's side of a simulated reader on a pseudo-terminal, ready to exchange.
struct LinkOnPty {
    explicit LinkOnPty(SimPeer& sim)
        : server(sim),
          port(SystemClock::instance(),
               [path = server.path()](int) { return std::make_unique<PosixSerialDevice>(path); }),
          link(port, SystemClock::instance(), ui, sink)
    {
        port.setPortOpen(true);
        PortReady = kTrue;
    }
    Server server;
    NullUi ui;
    NullSink sink;
    CommPort port;
    ReaderLink link;
};

ReaderSim& statusSim()
{
    static ReaderSim sim;
    sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y'); });
    return sim;
}

void BM_SendReaderCommand(benchmark::State& state)
{
    ReaderSim& sim = statusSim();
    LinkOnPty pty(sim);
    ReaderLink& link = pty.link;
    const auto frame = ReaderFrame(0x31, 0x30);
    for (auto _ : state) {
        ReaderReply r;
        if (link.SendReaderCommand(frame, r) != 0) state.SkipWithError("exchange failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The same bytes (frame, ACK, ENQ, reply) over the same kind of terminal, with no link logic.
void BM_PingPongFloor(benchmark::State& state)
{
    const auto frame = ReaderFrame(0x31, 0x30);
    const auto reply = ReaderSim::frameOf({0x31, 0x30, 'Y'});
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        uint8_t buf[64];
        size_t got = 0;
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) continue;
            got += size_t(n);
            if (got == frame.size()) {
                const uint8_t ack = ACK;
                (void)!write(master, &ack, 1);
            } else if (got == frame.size() + 1) {
                (void)!write(master, reply.data(), reply.size());
                got = 0;
            }
        }
    });
    auto readN = [&](size_t n) {
        uint8_t buf[64];
        size_t got = 0;
        while (got < n) {
            pollfd p{slave, POLLIN, 0};
            poll(&p, 1, 1000);
            const ssize_t r = read(slave, buf, n - got);
            if (r > 0) got += size_t(r);
        }
    };
    for (auto _ : state) {
        (void)!write(slave, frame.data(), frame.size());
        readN(1);
        const uint8_t enq = ENQ;
        (void)!write(slave, &enq, 1);
        readN(reply.size());
    }
    stop = true;
    peer.join();
    close(slave);
    close(master);
    state.SetItemsProcessed(state.iterations());
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// A silent reader: the exchange waits out its 3 s acknowledgement time-out. It must sleep.
void BM_AckTimeoutCpu(benchmark::State& state)
{
    ReaderSim sim;
    sim.setPersistentFault(ReaderSim::Fault{ReaderSim::FaultKind::Silence});
    LinkOnPty pty(sim);
    ReaderLink& link = pty.link;
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = cpuSeconds();
        ReaderReply r;
        link.SendReaderCommand(ReaderFrame(0x31, 0x30), r);
        cpu += cpuSeconds() - c0;
    }
    state.counters["cpu_ms_per_timeout"] = cpu * 1000.0 / double(state.iterations());
}

BENCHMARK(BM_SendReaderCommand)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PingPongFloor)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_AckTimeoutCpu)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double full = 0, floor = 0;
    for (const auto& [name, t] : reporter.perIteration) {
        if (name.rfind("BM_SendReaderCommand", 0) == 0) full = t;
        if (name.rfind("BM_PingPongFloor", 0) == 0) floor = t;
    }
    if (full > 0 && floor > 0)
        std::printf("exchange / floor time ratio: %.2f (host overhead %.1f us per exchange)\n", full / floor,
                    (full - floor) / 1000.0);
    return 0;
}
