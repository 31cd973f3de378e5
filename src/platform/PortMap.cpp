/*
 * Numbers serial devices by their place in a list fixed at construction, while the environment
 * lookup runs again on every request and overrides that list.
 */
#include "platform/PortMap.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString processEnv(const QString& name) { return qEnvironmentVariable(name.toLatin1().constData()); }

}  // namespace

PortMap::PortMap() : PortMap(scanDev(), processEnv) {}

PortMap::PortMap(QStringList devices, EnvLookup env) : devices_(std::move(devices)), env_(std::move(env)) {}

QStringList PortMap::scanDev(const QString& devDir)
{
    QStringList out;
    const QDir dir(devDir);
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        const QString p = QLatin1String(prefix);
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        QList<QPair<int, QString>> found;
        // Device nodes are neither regular files nor folders, so without QDir::System they would
        // be left out.
        for (const QString& name : dir.entryList({p + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString tail = name.mid(p.size());
            if (digits.match(tail).hasMatch()) found.append({tail.toInt(), dir.filePath(name)});
        }
        // Sorts by number, not by name: ttyUSB2 comes before ttyUSB10.
        std::sort(found.begin(), found.end());
        for (const auto& f : found) out << f.second;
    }
    return out;
}

QString PortMap::pathFor(int commPort) const
{
    if (commPort < 1) return {};
    // An empty std::function throws when called, so a map built without a lookup skips it.
    const QString fromEnv = env_ ? env_(QStringLiteral("COM%1").arg(commPort)) : QString();
    if (!fromEnv.isEmpty()) return fromEnv;
    // COM numbers start at 1: with ttyUSB0 and ttyACM0 present, COM2 reads index 1, ttyACM0.
    if (commPort <= devices_.size()) return devices_.at(commPort - 1);
    return {};
}
