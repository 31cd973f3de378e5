// The continuous magnetic test of a ZAN-TOQ over a pseudo-terminal, on the real Qt timers:
// the mean cycle time against the sum of the cycle's timer intervals and its exchanges, and the
// CPU the process spends while the cycle waits. ZAN_MAGTEST_CYCLES sets the number of cycles.
#include "bench/BenchSupport.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/link/ReaderContext.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/ReaderProfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <time.h>

namespace {

// The console as the magnetic page sees it, with a ZAN-TOQ on a pseudo-terminal.
class BenchConsole : public ReaderContext {
public:
    explicit BenchConsole(SimPeer& sim)
        : server_(sim),
          port_(SystemClock::instance(), [path = server_.path()](int) { return std::make_unique<PosixSerialDevice>(path); }),
          link_(port_, SystemClock::instance(), ui_, sink_)
    {
        ui_.folder = dir_.path();
        port_.setPortOpen(true);
        PortReady = kTrue;
    }
    Ui& ui() override { return ui_; }
    Clock& clock() override { return SystemClock::instance(); }
    ReaderLink& link() override { return link_; }
    CommPort& port() override { return port_; }
    QString model() const override { return QStringLiteral("ZAN-TOQ"); }
    bool keepRecord() override { return false; }
    void clearMonitor() override {}
    void appendMonitor(const QString&) override {}
    void ButtonOpenFun() override {}
    void ButtonCloseFun() override {}
    void setFrameCommEnabled(bool) override {}
    void setContactTabsEnabled(bool) override {}
    bool contactTabsEnabled() const override { return true; }
    void stopRecordToFile() override {}

private:
    QTemporaryDir dir_;
    NullUi ui_;
    NullSink sink_;
    PtyServer server_;
    CommPort port_;
    ReaderLink link_;
};

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int cycles()
{
    const int n = qEnvironmentVariableIntValue("ZAN_MAGTEST_CYCLES");
    return n > 0 ? n : 1000;
}

// A reader that always has a card for the next poll: every cycle is one poll, one read, one move.
std::unique_ptr<ReaderSim> cardReader()
{
    auto sim = makeReaderSim(QStringLiteral("TOQ"));
    installMagTestSim(*sim, QStringLiteral("TOQ"));
    sim->state<MagFeedState>().feedAfterPolls = 0;
    return sim;
}

// The steps of the cycle run back to back, without their timers: what the exchanges cost.
void BM_CycleExchanges(benchmark::State& state)
{
    auto sim = cardReader();
    BenchConsole console(*sim);
    MagCardPage page(console, nullptr);
    MagTest& test = *page.test;
    page.LianXuText->setText(QStringLiteral("99999"));
    page.RCommand->click();
    for (auto _ : state) {
        test.TimeraTimer();
        test.TimerPUXaTimer();
        test.TimerPUXbTimer();
    }
    if (test.MagTestRunning != kTrue) state.SkipWithError("the test stopped");
    page.RsCommand->click();
}

// The whole test on its timers, to its target.
void BM_CycleOnTimers(benchmark::State& state)
{
    auto sim = cardReader();
    BenchConsole console(*sim);
    MagCardPage page(console, nullptr);
    MagTest& test = *page.test;
    const int n = cycles();
    page.LianXuText->setText(QString::number(n));
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        page.RCommand->click();  // the set-up commands, then the first poll is armed
        wall.start();
        while (test.MagTestRunning == kTrue) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["cycles"] = page.test->ReadNumLabel->text().toDouble();
        state.counters["cycle_ms"] = double(wall.elapsed()) / n;
        state.counters["cpu_pct"] = 100.0 * (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    }
}

BENCHMARK(BM_CycleExchanges)->UseRealTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleOnTimers)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

class CycleReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.benchmark_name().rfind("BM_CycleExchanges", 0) == 0) exchangesMs = r.GetAdjustedRealTime();
            if (r.benchmark_name().rfind("BM_CycleOnTimers", 0) == 0) {
                cycleMs = r.counters.at("cycle_ms");
                cpuPct = r.counters.at("cpu_pct");
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double exchangesMs = 0, cycleMs = 0, cpuPct = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CycleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Timera 100 ms, TimerPUXa 1 ms, TimerPUXb 1 ms, then the exchanges of poll, read and move.
    const double expected = 102.0 + reporter.exchangesMs;
    if (reporter.cycleMs > 0)
        std::printf("%d cycles: mean cycle %.2f ms, intervals + exchanges %.2f ms (%+.2f%%); CPU %.2f%% of wall time\n",
                    cycles(), reporter.cycleMs, expected, 100.0 * (reporter.cycleMs - expected) / expected, reporter.cpuPct);
    return 0;
}
