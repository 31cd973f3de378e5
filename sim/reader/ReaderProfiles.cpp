#include "sim/reader/ReaderProfiles.h"

#include "platform/Text.h"

#include <QByteArray>

namespace {

// What each model says about itself: the version text of its reset reply and the body of its
// status reply after command and parameter (status character first).
struct ReaderProfile {
    const char* model;
    const char* version;  // UTF-8 here; the reader sends it in GBK
    std::vector<uint8_t> status;
};

const std::vector<ReaderProfile>& profiles()
{
    // The oldest model names only its version; the others name themselves.
    static const std::vector<ReaderProfile> table{
        {"VEQ", "Ver 1.05 2009-06-18", {'N'}},
        {"MYZ", "ZAN-MYZ 磁卡读卡器 V2.3", {'N', '2'}},
        {"NOJ", "ZAN-NOJ IC/RF V1.8", {'N'}},
        {"PUX", "ZAN-PUX V3.0", {'N', 'Y'}},
        {"RIJ", "ZAN-RIJ 自动读卡机 V4.2", {'N', 'I'}},
        {"TOQ", "ZAN-TOQ 自动读卡机 V5.1", {'N', 'I', 'J'}},
    };
    return table;
}

const ReaderProfile& profileFor(const QString& model)
{
    for (const auto& p : profiles())
        if (model == QLatin1String(p.model)) return p;
    return profiles().back();
}

}  // namespace

QByteArray readerVersionText(const QString& model) { return toDeviceText(QString::fromUtf8(profileFor(model).version)); }

QByteArray readerStatusBody(const QString& model)
{
    const auto& st = profileFor(model).status;
    return QByteArray(reinterpret_cast<const char*>(st.data()), int(st.size()));
}

std::unique_ptr<ReaderSim> makeReaderSim(const QString& model)
{
    auto sim = std::make_unique<ReaderSim>();
    installReaderBasics(*sim, model);
    // Each command family answers from its own file and keeps its own state.
    installCommonCommandsSim(*sim, model);
    installMoveCommandsSim(*sim, model);
    installContactCardSim(*sim);
    installCpuSamSim(*sim);
    installMagUploadSim(*sim, model);
    installMagCardSim(*sim, model);
    installContactlessSim(*sim);
    return sim;
}

void installReaderBasics(ReaderSim& sim, const QString& model)
{
    const ReaderProfile& p = profileFor(model);
    const QByteArray version = toDeviceText(QString::fromUtf8(p.version));
    sim.on(0x30, [version](const ReaderSim::Command& c) {
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), version.begin(), version.end());
        return body;
    });
    const std::vector<uint8_t> status = p.status;
    sim.on(0x31, [status](const ReaderSim::Command& c) {
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), status.begin(), status.end());
        return body;
    });
}
