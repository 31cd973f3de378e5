// Serves simulated devices on pseudo-terminals, so the console can open them as serial ports.
#include "sim/core/PtyEndpoint.h"
#include "sim/dispenser/GwoSim.h"
#include "sim/dispenser/HuvSim.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"

#include <QCoreApplication>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <memory>
#include <time.h>
#include <utility>
#include <vector>

namespace {
// The one thing the signal handler touches; main's loop tests it on each round.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int64_t monoMs()
{
    // The monotonic clock keeps upload times steady when the system time is changed. 12 s and
    // 345678901 ns give 12345.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void usage()
{
    // Goes to stderr, so stdout carries nothing but the device lines.
    std::fprintf(stderr,
                 "usage: zan-devsim [--model VEQ|MYZ|NOJ|PUX|RIJ|TOQ] [--card PAIR] [--speed BAUD] [--cards POLLS] [--uploads MS]\n"
                 "                  [--huv-stock N] [--huv-fault silence|nak|noreply|short|trailing|issuefails|babble]\n"
                 "                  [--gwo-address NN] [--gwo-stock CARDS] [--gwo-fault silence|wrong-address|nak|short|babble]\n"
                 "Prints one line per device: READER <path>, DISPENSER_HUV <path>, DISPENSER_GWO <path>\n"
                 "--card: what the reader's card-type query names its card (default 30, SLE4442; 00 S50, 01 S70, 02 UltraLight)\n"
                 "--cards: a new magnetic card enters after POLLS status reads find none (default 10; -1 never)\n"
                 "--uploads: a ZAN-MYZ switched to active upload sends a card every MS ms (default 1000; 0 never)\n");
}
}  // namespace

int main(int argc, char** argv)
{
    QString model = QStringLiteral("TOQ");
    QByteArray card;
    int speed = 0;
    int cards = 10;
    int uploadMs = 1000;
    // -1 leaves the simulator's own stock in place, while 0 is a real setting: an empty dispenser.
    int huvStock = -1;
    QString huvFault;
    QByteArray gwoAddress = "15";
    int gwoStock = 50;
    QString gwoFault;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Each option takes the next argument as its value. Given last without one, it matches no
        // branch and ends in the usage text with exit code 2. A number that does not parse becomes
        // 0, so "--uploads abc" turns uploads off.
        if (a == QLatin1String("--model") && i + 1 < argc) model = QString::fromLocal8Bit(argv[++i]).toUpper();
        else if (a == QLatin1String("--card") && i + 1 < argc) card = QByteArray(argv[++i]);
        else if (a == QLatin1String("--speed") && i + 1 < argc) speed = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--cards") && i + 1 < argc) cards = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--uploads") && i + 1 < argc) uploadMs = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--huv-stock") && i + 1 < argc) huvStock = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--huv-fault") && i + 1 < argc) huvFault = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--gwo-address") && i + 1 < argc) gwoAddress = QByteArray(argv[++i]);
        else if (a == QLatin1String("--gwo-stock") && i + 1 < argc) gwoStock = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--gwo-fault") && i + 1 < argc) gwoFault = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // The name is already in upper case here, so "zan-rij" ends up as "RIJ".
    if (model.startsWith(QLatin1String("ZAN-"))) model = model.mid(4);
    const QStringList models{"VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ"};
    // Must come before makeReaderSim, whose profile lookup falls back to the last entry for a name
    // it does not know.
    if (!models.contains(model)) {
        std::fprintf(stderr, "zan-devsim: unknown model %s\n", qPrintable(model));
        return 2;
    }

    struct sigaction sa {};
    // The handler only sets the flag; the signal also interrupts poll, so the loop ends without
    // waiting out its timeout.
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With the signal ignored, a write to a closed pipe returns an error and the program keeps
    // running.
    std::signal(SIGPIPE, SIG_IGN);

    if (!card.isEmpty() && card.size() != 2) {
        std::fprintf(stderr, "zan-devsim: a card is named by two characters, not %s\n", card.constData());
        return 2;
    }
    auto reader = makeReaderSim(model);
    // Set after makeReaderSim, because installing the command families resets the card path.
    if (!card.isEmpty()) cardPath(*reader).kind = card;
    reader->setOnlySpeed(speed);
    installMagTestSim(*reader);
    reader->state<MagFeedState>().feedAfterPolls = cards;
    HuvSim huv;
    if (huvStock >= 0) huv.stock = huvStock;
    if (!huvFault.isEmpty()) {
        huv.persistent = HuvSim::faultNamed(huvFault);
        // An unknown name yields an empty result, which stops the program before any device is
        // announced.
        if (!huv.persistent) {
            std::fprintf(stderr, "zan-devsim: unknown dispenser fault %s\n", qPrintable(huvFault));
            return 2;
        }
    }

    // A ZAN-GWO/LYF dispenser at its own address.
    GwoSim gwo(gwoAddress);
    gwo.setStock(gwoStock);
    const std::pair<const char*, GwoSim::Fault> gwoFaults[] = {
        {"silence", GwoSim::Fault::Silence}, {"wrong-address", GwoSim::Fault::WrongAddress},
        {"nak", GwoSim::Fault::Nak}, {"short", GwoSim::Fault::ShortReply}, {"babble", GwoSim::Fault::Babble}};
    for (const auto& [name, fault] : gwoFaults)
        if (gwoFault == QLatin1String(name)) gwo.setPersistentFault(fault);

    // Every device on a pseudo-terminal of its own, announced as "<LABEL> <path>".
    const std::vector<std::pair<const char*, SimPeer*>> devices{
        {"READER", reader.get()},
        {"DISPENSER_HUV", &huv},
        {"DISPENSER_GWO", &gwo},
    };
    // Declared after the simulators, so the endpoints are destroyed before the peers they refer
    // to. The unique_ptrs keep each endpoint's address fixed while the vector grows, which the
    // plain pointers in endpoints rely on.
    std::vector<std::unique_ptr<PtyEndpoint>> ptys;
    std::vector<PtyEndpoint*> endpoints;
    for (const auto& [label, peer] : devices) {
        ptys.push_back(std::make_unique<PtyEndpoint>(*peer));
        endpoints.push_back(ptys.back().get());
        std::printf("%s %s\n", label, ptys.back()->slavePath().c_str());
    }
    // Output into a pipe is held in a buffer; without the flush, a program waiting for these paths
    // would get nothing while the loop runs.
    std::fflush(stdout);

    // Relies on READER being the first entry in devices.
    PtyEndpoint& readerPty = *ptys.front();
    int64_t nextUpload = monoMs() + uploadMs;
    int switchesSeen = 0;
    while (!stopRequested) {
        // A ZAN-MYZ the console has switched to active upload sends a card now and then; an
        // announcement the console left unanswered is repeated.
        const MagUploadState& up = reader->state<MagUploadState>();
        if (up.switches != switchesSeen) {  // the first card comes a while after the switch
            switchesSeen = up.switches;
            nextUpload = monoMs() + uploadMs;
        }
        // A reader that was not switched to uploading stays quiet, and an upload that falls due
        // during an exchange waits until the exchange is over.
        if (uploadMs > 0 && up.switches > 0 && up.uploadAllowed && !reader->inExchange() && monoMs() >= nextUpload) {
            startUpload(*reader, readerPty);
            // Counted from now and not from the missed time, so a late round does not lead to a
            // burst of uploads.
            nextUpload = monoMs() + uploadMs;
        }
        std::vector<pollfd> fds;
        // The shortest wait wins: uploadMs 200 gives 200, uploadMs 1000 gives 500, and an endpoint
        // due in 30 ms brings either down to 30. A negative due time shortens nothing.
        int timeout = uploadMs > 0 && uploadMs < 500 ? uploadMs : 500;
        for (auto* e : endpoints) {
            fds.push_back({e->masterFd(), POLLIN, 0});
            const int64_t due = e->nextDueIn();
            if (due >= 0 && due < timeout) timeout = int(due);
        }
        const int r = poll(fds.data(), fds.size(), timeout);
        // An interrupted poll is no failure: the round goes on and the loop condition then sees a
        // stop request.
        if (r < 0 && errno != EINTR) break;
        // Every endpoint is serviced even when poll timed out, as a delayed reply may have come
        // due. fds was filled in the order of endpoints, so one index fits both; revents counts
        // only when poll reported something.
        for (size_t i = 0; i < endpoints.size(); ++i)
            endpoints[i]->service(r > 0 && (fds[i].revents & POLLIN));
    }
    return 0;
}
