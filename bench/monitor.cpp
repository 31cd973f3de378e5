// A console whose monitor and traffic record keep growing: the time per exchange of the last
// 1,000 of 100,000 exchanges against that of the first 1,000, for each way of keeping them.
// A ratio near 1 means no cost grows with what the monitor or the record already holds.
// Usage: bench-monitor [exchanges] [first words of one row's name, to run that row alone]
#include "BenchSupport.h"
#include "dispenser/console/DispenserMonitorPage.h"
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/Fakamain.h"
#include "dispenser/console/HuvPage.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/console/MonitorPage.h"
#include "reader/console/ReaderMain.h"
#include "sim/core/ReaderSim.h"
#include "sim/dispenser/HuvSim.h"
#include "support/SimPorts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

// Times n calls of one exchange and prints the first and last 1,000 (a warm-up, with no name,
// prints nothing); returns their ratio.
double timeWindows(const char* name, int n, const std::function<bool()>& exchange, const QString& recordPath)
{
    const int window = 1000;
    double first = 0, last = 0;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!exchange()) {
            std::fprintf(stderr, "%s: exchange %d failed\n", name ? name : "warm-up", i);
            std::exit(1);
        }
        const double s = seconds(t0, std::chrono::steady_clock::now());
        if (i < window) first += s;
        if (i >= n - window) last += s;
    }
    if (name)
        std::printf("%-24s first 1000: %7.1f us/exchange  last 1000: %7.1f us/exchange  ratio %.2f  (record %lld bytes)\n",
                    name, first * 1e6 / window, last * 1e6 / window, last / first,
                    static_cast<long long>(QFile(recordPath).size()));
    return last / first;
}

// The reader console on a simulated reader, set up by keep (record file, monitor kept).
double readerConsole(const char* name, int n, const QString& recordPath,
                     const std::function<void(ReaderMain&, const QString&)>& keep)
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
    keep(main, recordPath);
    const auto frame = ReaderFrame(0x31, 0x30);
    const double ratio = timeWindows(name, n, [&] {
        ReaderReply r;
        return main.exchange(frame, r) == kExchangeOk;
    }, recordPath);
    PortReady = kFalse;
    return ratio;
}

// A Ui whose port dialog chooses COM2 and clicks OK, as the operator would.
struct PortDialogUi : NullUi {
    int runModal(QDialog& d) override
    {
        auto& dlg = static_cast<DispenserPortDialog&>(d);
        dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
        dlg.Command1->click();
        return QDialog::Rejected;
    }
};

// The dispenser console with "保留记录" ticked, its ZAN-HUV/JEX page on a simulated dispenser:
// each exchange is the operator's AP (status) click, sent, answered and shown on the monitor.
double dispenserConsole(const char* name, int n, const QString& recordPath)
{
    ManualClock clock;
    PortDialogUi ui;
    HuvSim sim;
    SimPorts ports(clock);
    ports.attach(2, sim);
    Fakamain main(ui, clock, ports.factory());
    HuvPage& page = *main.huvPage;
    page.ComSetHUV->click();
    main.monitorPage->Check1->setChecked(true);
    const double ratio = timeWindows(name, n, [&] {
        page.APHUV->click();
        return page.ListHUV1->count() > 0;
    }, recordPath);
    PortReady = kFalse;
    return ratio;
}

// One row per console and way of keeping its traffic.
struct Row {
    const char* name;
    std::function<double(const char* name, int n, const QString& recordPath)> run;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    const Row rows[] = {
        {"reader traffic record", [](const char* name, int n, const QString& path) {
             return readerConsole(name, n, path, [](ReaderMain& m, const QString& p) {
                 m.SaveToFileNameLabel->setText(p);  // as the record switch leaves it while recording
                 m.CheckRecordToFile->blockSignals(true);
                 m.CheckRecordToFile->setChecked(true);
                 m.CheckRecordToFile->blockSignals(false);
             });
         }},
        {"reader monitor kept", [](const char* name, int n, const QString& path) {
             return readerConsole(name, n, path, [](ReaderMain& m, const QString&) {
                 m.monitorPage->CheckRecord->setChecked(true);
             });
         }},
        {"dispenser monitor kept", dispenserConsole},
    };
    // Fonts, glyph caches and the first layouts cost once per program: every row is run short
    // first, so that no row's first 1,000 carry them.
    for (const Row& r : rows) r.run(nullptr, 2000, folder.filePath(QStringLiteral("warm-up.txt")));
    double worst = 0;
    for (const Row& r : rows)
        if (argc <= 2 || QLatin1String(r.name).startsWith(QLatin1String(argv[2])))
            worst = std::max(worst, r.run(r.name, n, folder.filePath(QLatin1String(r.name) + QStringLiteral(".txt"))));
    std::printf("worst last/first ratio: %.2f (limit 1.50)\n", worst);
    return worst <= 1.5 ? 0 : 1;
}
