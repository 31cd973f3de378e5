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
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/ReaderProfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {

// The console as the magnetic page sees it, with a ZAN-TOQ on a pseudo-terminal.
class BenchConsole : public ReaderContext {
public:
    BenchConsole(SimPeer& sim, QString model, std::function<void(SimLine&)> idle = {})
        : model_(std::move(model)),
          server_(sim, std::move(idle)),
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
    QString model() const override { return model_; }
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
    QString model_;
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
    installMagTestSim(*sim);
    sim->state<MagFeedState>().feedAfterPolls = 0;
    return sim;
}

// Time and CPU spent inside timer events, that is inside the steps and their exchanges.
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Timer) return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        const bool r = QApplication::notify(receiver, event);
        stepCpu += cpuSeconds() - c0;
        stepNs += t.nsecsElapsed();
        return r;
    }
    double stepCpu = 0;
    qint64 stepNs = 0;
};

struct Figures {
    int cycles = 0;
    double cycleMs = 0, stepsMs = 0, waitCpuPct = 0, cpuPct = 0;
    int uploads = 0;
    double uploadCpuPct = 0;
} figures;

// The whole test on its timers, to its target: the set-up commands, then cycle after cycle of
// poll (Timera, 100 ms), read (TimerPUXa, 1 ms), reply and card move (TimerPUXb, 1 ms).
void BM_CycleOnTimers(benchmark::State& state)
{
    auto& app = *static_cast<BenchApp*>(QCoreApplication::instance());
    auto sim = cardReader();
    BenchConsole console(*sim, QStringLiteral("ZAN-TOQ"));
    MagCardPage page(console, nullptr);
    MagTest& test = *page.test;
    const int n = cycles();
    page.LianXuText->setText(QString::number(n));
    for (auto _ : state) {
        page.RCommand->click();
        app.stepCpu = 0;
        app.stepNs = 0;
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (test.MagTestRunning == kTrue) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wallS = double(wall.nsecsElapsed()) / 1e9, cpuS = cpuSeconds() - cpu0;
        const double stepsS = double(app.stepNs) / 1e9;
        figures.cycles = int(test.ReadNumLabel->text().toDouble());
        figures.cycleMs = wallS * 1000 / n;
        figures.stepsMs = stepsS * 1000 / n;
        figures.cpuPct = 100 * cpuS / wallS;
        figures.waitCpuPct = 100 * (cpuS - app.stepCpu) / (wallS - stepsS);
        state.counters["cycle_ms"] = figures.cycleMs;
        state.counters["wait_cpu_pct"] = figures.waitCpuPct;
    }
}

// A ZAN-MYZ test: TimerMYZa looks for the reader's ENQ every millisecond; the reader uploads a
// card every 200 ms. The CPU that waiting costs is the figure here.
void BM_UploadWait(benchmark::State& state)
{
    auto sim = makeReaderSim(QStringLiteral("MYZ"));
    QElapsedTimer since;
    since.start();
    ReaderSim* reader = sim.get();
    auto uploads = [reader, &since](SimLine& line) {
        if (since.elapsed() < 200 || reader->inExchange() || !reader->state<MagUploadState>().uploadAllowed) return;
        if (reader->state<MagUploadState>().switches == 0) return;  // not before the switch-on
        startUpload(*reader, line);
        since.restart();
    };
    BenchConsole console(*sim, QStringLiteral("ZAN-MYZ"), uploads);
    MagCardPage page(console, nullptr);
    MagTest& test = *page.test;
    const int n = std::max(10, cycles() / 10);
    page.LianXuText->setText(QString::number(n));
    for (auto _ : state) {
        page.RCommand->click();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (test.MagTestRunning == kTrue) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        figures.uploads = int(test.ReadNumLabel->text().toDouble());
        figures.uploadCpuPct = 100 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["cpu_pct"] = figures.uploadCpuPct;
    }
}

BENCHMARK(BM_CycleOnTimers)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadWait)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Timera 100 ms, TimerPUXa 1 ms and TimerPUXb 1 ms, plus the steps' own exchanges.
    const double expected = 102.0 + figures.stepsMs;
    std::printf("%d cycles: mean cycle %.2f ms; intervals %.0f ms + exchanges %.2f ms = %.2f ms (%+.2f%%)\n",
                figures.cycles, figures.cycleMs, 102.0, figures.stepsMs, expected,
                100.0 * (figures.cycleMs - expected) / expected);
    std::printf("CPU while the cycle waits: %.2f%% of the wall time (%.2f%% over the whole run)\n", figures.waitCpuPct,
                figures.cpuPct);
    std::printf("ZAN-MYZ, %d uploads 200 ms apart: CPU %.2f%% of the wall time\n", figures.uploads, figures.uploadCpuPct);
    return 0;
}
