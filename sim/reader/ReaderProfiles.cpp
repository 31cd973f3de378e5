#include "sim/reader/ReaderProfiles.h"

#include "platform/Text.h"

#include <QByteArray>

namespace {

// What each model says about itself: the version text of its reset reply.
struct ReaderProfile {
    const char* model;
    const char* version;  // UTF-8 here; the reader sends it in GBK
};

const std::vector<ReaderProfile>& profiles()
{
    // The oldest model names only its version; the others name themselves.
    static const std::vector<ReaderProfile> table{
        {"VEQ", "Ver 1.05 2009-06-18"},
        {"MYZ", "ZAN-MYZ 磁卡读卡器 V2.3"},
        {"NOJ", "ZAN-NOJ IC/RF V1.8"},
        {"PUX", "ZAN-PUX V3.0"},
        {"RIJ", "ZAN-RIJ 自动读卡机 V4.2"},
        {"TOQ", "ZAN-TOQ 自动读卡机 V5.1"},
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

std::unique_ptr<ReaderSim> makeReaderSim(const QString& model)
{
    auto sim = std::make_unique<ReaderSim>();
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
