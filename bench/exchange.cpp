// Exchanges per second over a pseudo-terminal: the full reader exchange against the simulator,
// beside a bare ping-pong of the same bytes (the floor), each alone and then side by side in
// rounds; and the CPU a 3 s ACK time-out costs.
#include "BenchSupport.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "platform/Ui.h"
#include "reader/link/ReaderLink.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/core/ReaderSim.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <benchmark/benchmark.h>
#include <functional>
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
    // idle runs on the server's thread after each turn of its loop.
    explicit Server(SimPeer& peer, std::function<void()> idle = {})
        : pty_(peer), idle_(std::move(idle)), thread_([this] { loop(); }) {}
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
            if (idle_) idle_();
        }
    }
    PtyEndpoint pty_;
    std::function<void()> idle_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The console's side of a simulated reader on a pseudo-terminal, ready to exchange.
struct LinkOnPty {
    explicit LinkOnPty(SimPeer& sim, std::function<void()> idle = {})
        : server(sim, std::move(idle)),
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

// The full exchange, one at a time. The simulator's log of received frames is emptied as it
// goes, so the peer does no more per exchange than the floor's: a log that grows for the whole
// run would be the simulator's cost, not the host's.
struct FullRig {
    FullRig() : sim(statusSim()), pty(sim, [this] { sim.clearReceived(); }) {}
    bool once()
    {
        ReaderReply r;
        return pty.link.SendReaderCommand(frame, r) == 0;
    }
    ReaderSim& sim;
    LinkOnPty pty;
    const std::vector<uint8_t> frame = ReaderFrame(0x31, 0x30);
};

// The same bytes (frame, ACK, ENQ, reply) over the same kind of terminal, with no link logic.
class FloorRig {
public:
    FloorRig()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        peer_ = std::thread([this] { serve(); });
    }
    ~FloorRig()
    {
        stop_ = true;
        peer_.join();
        close(slave_);
        close(master_);
    }
    bool once()
    {
        (void)!write(slave_, frame_.data(), frame_.size());
        readN(1);
        const uint8_t enq = ENQ;
        (void)!write(slave_, &enq, 1);
        readN(reply_.size());
        return true;
    }

private:
    void serve()
    {
        uint8_t buf[64];
        size_t got = 0;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            got += size_t(n);
            if (got == frame_.size()) {
                const uint8_t ack = ACK;
                (void)!write(master_, &ack, 1);
            } else if (got == frame_.size() + 1) {
                (void)!write(master_, reply_.data(), reply_.size());
                got = 0;
            }
        }
    }
    void readN(size_t n)
    {
        uint8_t buf[64];
        size_t got = 0;
        while (got < n) {
            pollfd p{slave_, POLLIN, 0};
            poll(&p, 1, 1000);
            const ssize_t r = read(slave_, buf, n - got);
            if (r > 0) got += size_t(r);
        }
    }
    const std::vector<uint8_t> frame_ = ReaderFrame(0x31, 0x30);
    const std::vector<uint8_t> reply_ = ReaderSim::frameOf({0x31, 0x30, 'Y'});
    int master_ = -1, slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread peer_;
};

template <class Rig>
void runRig(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        if (!rig.once()) state.SkipWithError("exchange failed");
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_SendReaderCommand(benchmark::State& state) { runRig<FullRig>(state); }
void BM_PingPongFloor(benchmark::State& state) { runRig<FloorRig>(state); }

// Both side by side in rounds, each round's time per exchange, the least of the rounds kept:
// a busy machine slows single rounds, not the best one, so the ratio measures the host.
void interleavedRatio(int rounds, int perRound)
{
    FullRig full;
    FloorRig floor;
    auto perExchange = [perRound](auto& rig) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i) rig.once();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / perRound;
    };
    double bestFull = 1e18, bestFloor = 1e18;
    for (int r = 0; r < rounds; ++r) {
        bestFull = std::min(bestFull, perExchange(full));
        bestFloor = std::min(bestFloor, perExchange(floor));
    }
    std::printf("interleaved, best of %d rounds of %d: exchange %.1f us, floor %.1f us, ratio %.2f (limit 1.15)\n",
                rounds, perRound, bestFull, bestFloor, bestFull / bestFloor);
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
    interleavedRatio(20, 500);
    return 0;
}
