// Serves simulated devices on pseudo-terminals, so the console can open them as serial ports.
#include "sim/core/PtyEndpoint.h"
#include "sim/reader/ReaderProfiles.h"

#include <QCoreApplication>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <memory>
#include <utility>
#include <vector>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage()
{
    std::fprintf(stderr,
                 "usage: zan-devsim [--model VEQ|MYZ|NOJ|PUX|RIJ|TOQ] [--speed BAUD]\n"
                 "Prints one line per device: READER <path>\n");
}
}  // namespace

int main(int argc, char** argv)
{
    QString model = QStringLiteral("TOQ");
    int speed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--model") && i + 1 < argc) model = QString::fromLocal8Bit(argv[++i]).toUpper();
        else if (a == QLatin1String("--speed") && i + 1 < argc) speed = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (model.startsWith(QLatin1String("ZAN-"))) model = model.mid(4);
    const QStringList models{"VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ"};
    if (!models.contains(model)) {
        std::fprintf(stderr, "zan-devsim: unknown model %s\n", qPrintable(model));
        return 2;
    }

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto reader = makeReaderSim(model);
    reader->setOnlySpeed(speed);

    // Every device on a pseudo-terminal of its own, announced as "<LABEL> <path>".
    const std::vector<std::pair<const char*, SimPeer*>> devices{
        {"READER", reader.get()},
    };
    std::vector<std::unique_ptr<PtyEndpoint>> ptys;
    std::vector<PtyEndpoint*> endpoints;
    for (const auto& [label, peer] : devices) {
        ptys.push_back(std::make_unique<PtyEndpoint>(*peer));
        endpoints.push_back(ptys.back().get());
        std::printf("%s %s\n", label, ptys.back()->slavePath().c_str());
    }
    std::fflush(stdout);

    while (!stopRequested) {
        std::vector<pollfd> fds;
        int timeout = 500;
        for (auto* e : endpoints) {
            fds.push_back({e->masterFd(), POLLIN, 0});
            const int64_t due = e->nextDueIn();
            if (due >= 0 && due < timeout) timeout = int(due);
        }
        const int r = poll(fds.data(), fds.size(), timeout);
        if (r < 0 && errno != EINTR) break;
        for (size_t i = 0; i < endpoints.size(); ++i)
            endpoints[i]->service(r > 0 && (fds[i].revents & POLLIN));
    }
    return 0;
}
