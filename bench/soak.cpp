// A soak: 10,000 exchanges against zan-devsim on a pseudo-terminal, with the console's resident
// memory read after a warm-up and at the end; the reader first, then the ZAN-HUV/JEX dispenser.
// Usage: bench-soak [exchanges] [path of zan-devsim] (by default the zan-devsim beside this program).
#include "BenchSupport.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/HuvLink.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the simulator as a child process and drives two serial links against it in turn, judging
// each by failed exchanges and by how far this process's resident memory grows. main forks the
// child, learns the terminal paths from its standard output, then hands soak one closure per link.
// soak samples both processes through residentMb, where pid 0 means this process. The child must
// have announced both paths before either link opens, and it is stopped and reaped after the
// second run.
double residentMb(pid_t pid)
{
    const std::string path = "/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/statm";
    FILE* f = std::fopen(path.c_str(), "r");
    long size = 0, resident = 0;
    if (f) {
        // The second field counts resident pages, not bytes: 2560 pages of 4096 bytes give 10 MB.
        // A file that can't be opened or parsed yields 0.
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Text kept across exchanges would count towards the growth soak measures, so keepRecord answers
// false.
struct NullDispenserSink : DispenserMonitorSink {
    QString text;
    bool keepRecord() override { return false; }
    void clearMonitor() override { text.clear(); }
    void appendMonitor(const QString& t) override { text += t; }
    QString monitorText() override { return text; }
};

// n exchanges after a warm-up; prints the console's growth and the simulator's. True within 5 MB.
bool soak(const char* name, int n, pid_t sim, const std::function<bool()>& exchange)
{
    int failed = 0;
    double before = 0, simBefore = 0;
    const int warmUp = 500;
    for (int i = 0; i < warmUp + n; ++i) {
        // The baseline is taken after 500 exchanges, so buffers allocated on first use don't count
        // as growth.
        if (i == warmUp) {
            before = residentMb(0);
            simBefore = residentMb(sim);
        }
        // Warm-up failures count too, so one is enough to fail the soak.
        if (!exchange()) ++failed;
    }
    const double after = residentMb(0), simAfter = residentMb(sim);
    std::printf("soak %s: %d exchanges, %d failed; console resident %.2f -> %.2f MB (growth %.2f MB, limit 5); "
                "zan-devsim %.2f -> %.2f MB\n",
                name, n, failed, before, after, after - before, simBefore, simAfter);
    // The simulator's own growth is printed but doesn't affect the result.
    return failed == 0 && after - before < 5.0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::string devsim = argc > 2 ? argv[2] : (QCoreApplication::applicationDirPath() + "/zan-devsim").toStdString();

    int out[2];
    if (pipe(out) != 0) return 2;
    const pid_t sim = fork();
    if (sim == 0) {
        dup2(out[1], STDOUT_FILENO);
        execl(devsim.c_str(), devsim.c_str(), "--model", "TOQ", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves without flushing stdio buffers or running exit
        // handlers inherited from the parent.
        _exit(127);
    }
    // While the parent held a write end, fgets would never see end of file if the child died
    // early, and the loop below would hang.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char buf[512] = {};
    QString readerPath, huvPath;
    while ((readerPath.isEmpty() || huvPath.isEmpty()) && std::fgets(buf, sizeof buf, lines)) {
        const QString line = QString::fromLocal8Bit(buf).trimmed();
        // The prefix is 7 characters, so "READER /dev/pts/3" leaves "/dev/pts/3".
        if (line.startsWith(QLatin1String("READER "))) readerPath = line.mid(7);
        if (line.startsWith(QLatin1String("DISPENSER_HUV "))) huvPath = line.mid(14);
    }
    if (readerPath.isEmpty() || huvPath.isEmpty()) {
        std::fprintf(stderr, "zan-devsim did not start: %s\n", devsim.c_str());
        return 2;
    }

    NullUi ui;
    Clock& clock = SystemClock::instance();
    bool ok = true;
    {
        NullSink sink;
        CommPort port(clock, [readerPath](int) { return std::make_unique<PosixSerialDevice>(readerPath); });
        ReaderLink link(port, clock, ui, sink);
        port.setPortOpen(true);
        PortReady = kTrue;
        const std::vector<uint8_t> frames[] = {ReaderFrame(0x31, 0x30), ReaderFrame(0x30, 0x30), ReaderFrame(0x31, 0x2E)};
        int i = 0;
        ok = soak("reader", n, sim, [&] {
            ReaderReply r;
            // The three frames take turns, and an accepted exchange with an empty reply counts as
            // failed.
            return link.SendReaderCommand(frames[i++ % 3], r) == kExchangeOk && r.count > 0;
        });
        port.setPortOpen(false);
    }
    {
        // The dispenser's status question as its page asks it: the monitored exchange, then
        // the nine bytes of the reply.
        NullDispenserSink sink;
        int32_t deadline = 0;
        CommPort port(clock, [huvPath](int) { return std::make_unique<PosixSerialDevice>(huvPath); });
        HuvLink link(port, clock, ui, sink, deadline);
        port.setPortOpen(true);
        // soak stands left of && so that the dispenser runs even when the reader failed.
        ok = soak("ZAN-HUV/JEX", n, sim, [&] {
            if (link.Host_Command_UnitHUV(QStringLiteral("AP")) != QLatin1String("OK")) return false;
            if (!port.WaitForInput(9, 4000)) return false;
            port.setInputLen(0);
            return port.Input().size() == 9;
        }) && ok;
        port.setPortOpen(false);
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    return ok ? 0 : 1;
}
