// A console whose monitor and traffic record keep growing: the time per exchange of the last
// 1,000 of 100,000 exchanges against that of the first 1,000, for each way of keeping them.
// A ratio near 1 means no cost grows with what the monitor or the record already holds.
#include "BenchSupport.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/console/MonitorPage.h"
#include "reader/console/ReaderMain.h"
#include "sim/core/ReaderSim.h"
#include "support/SimPorts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// One way of keeping the traffic: sets the console up for it before the exchanges.
struct Keeping {
    const char* name;
    std::function<void(ReaderMain&, const QString& recordPath)> setUp;
};

// Runs n exchanges with the given keeping; returns last-1000 / first-1000 time per exchange.
double run(const Keeping& k, int n, const QString& folder)
{
    ManualClock clock;
    NullUi ui;
    ReaderSim sim;
    sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y', {0x30, 0x30}); });
    SimPorts ports(clock);
    ports.attach(1, sim);
    ReaderMain main(ui, clock, ports.factory());
    main.MSComm1.setCommPort(1);
    main.MSComm1.setPortOpen(true);
    PortReady = kTrue;
    const QString path = folder + QLatin1Char('/') + QLatin1String(k.name) + QStringLiteral(".txt");
    k.setUp(main, path);

    const auto frame = ReaderFrame(0x31, 0x30);
    const int window = 1000;
    double first = 0, last = 0;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ReaderReply r;
        if (main.exchange(frame, r) != kExchangeOk) {
            std::fprintf(stderr, "exchange %d failed\n", i);
            std::exit(1);
        }
        const double s = seconds(t0, std::chrono::steady_clock::now());
        if (i < window) first += s;
        if (i >= n - window) last += s;
    }
    std::printf("%-28s first 1000: %7.1f us/exchange  last 1000: %7.1f us/exchange  ratio %.2f  (record %lld bytes)\n",
                k.name, first * 1e6 / window, last * 1e6 / window, last / first,
                static_cast<long long>(QFile(path).size()));
    PortReady = kFalse;
    return last / first;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    // One row per console monitor; the dispenser console's monitor gets a row of its own.
    const Keeping rows[] = {
        {"reader traffic record", [](ReaderMain& m, const QString& path) {
             m.SaveToFileNameLabel->setText(path);  // as the record switch leaves it while recording
             m.CheckRecordToFile->blockSignals(true);
             m.CheckRecordToFile->setChecked(true);
             m.CheckRecordToFile->blockSignals(false);
         }},
        {"reader monitor kept", [](ReaderMain& m, const QString&) { m.monitorPage->CheckRecord->setChecked(true); }},
    };
    double worst = 0;
    for (const Keeping& k : rows) worst = std::max(worst, run(k, n, folder.path()));
    std::printf("worst last/first ratio: %.2f (limit 1.50)\n", worst);
    return worst <= 1.5 ? 0 : 1;
}
