// A soak: 10,000 exchanges against zan-devsim on a pseudo-terminal, with the console's resident
// memory read after a warm-up and at the end. Usage: bench-soak [exchanges] [path of zan-devsim]
// (by default the zan-devsim beside this program).
#include "BenchSupport.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double residentMb(pid_t pid)
{
    const std::string path = "/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/statm";
    FILE* f = std::fopen(path.c_str(), "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char buf[512] = {};
    QString path;
    while (std::fgets(buf, sizeof buf, lines)) {
        const QString line = QString::fromLocal8Bit(buf).trimmed();
        if (line.startsWith(QLatin1String("READER "))) {
            path = line.mid(7);
            break;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "zan-devsim did not start: %s\n", devsim.c_str());
        return 2;
    }

    NullUi ui;
    NullSink sink;
    Clock& clock = SystemClock::instance();
    CommPort port(clock, [path](int) { return std::make_unique<PosixSerialDevice>(path); });
    ReaderLink link(port, clock, ui, sink);
    port.setPortOpen(true);
    PortReady = kTrue;
    const std::vector<uint8_t> frames[] = {ReaderFrame(0x31, 0x30), ReaderFrame(0x30, 0x30), ReaderFrame(0x31, 0x2E)};
    int failed = 0;
    double before = 0, simBefore = 0;
    const int warmUp = 500;
    for (int i = 0; i < warmUp + n; ++i) {
        if (i == warmUp) {
            before = residentMb(0);
            simBefore = residentMb(sim);
        }
        ReaderReply r;
        if (link.SendReaderCommand(frames[i % 3], r) != kExchangeOk || r.count == 0) ++failed;
    }
    const double after = residentMb(0), simAfter = residentMb(sim);
    std::printf("soak: %d exchanges, %d failed; console resident %.2f -> %.2f MB (growth %.2f MB, limit 5); "
                "zan-devsim %.2f -> %.2f MB\n",
                n, failed, before, after, after - before, simBefore, simAfter);
    port.setPortOpen(false);
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    return failed == 0 && after - before < 5.0 ? 0 : 1;
}
