#pragma once
#include "FuzzInput.h"
#include "platform/SimSerialDevice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

// A device that answers each host write with the input's chunks: [control][length][bytes]. The
// low 7 bits of control give the chunk's delay in units of 25 ms after the previous one (127:
// the device vanishes instead); bit 7 set ends the answer to the current write.
class ScriptedDevice : public SimPeer {
public:
    explicit ScriptedDevice(FuzzInput& in) : in_(in) {}
    void hostWrote(const std::vector<uint8_t>&, SimLine& line) override
    {
        int64_t delay = 0;
        while (!in_.empty()) {
            const uint8_t control = in_.byte();
            const size_t length = in_.byte();
            const std::vector<uint8_t> chunk = in_.bytes(length);
            if ((control & 0x7F) == 0x7F) {
                line.hangUp(delay);
            } else {
                delay += int64_t(control & 0x7F) * 25;
                line.send(chunk, delay);
            }
            if (control & 0x80) break;
        }
    }

private:
    FuzzInput& in_;
};

// A seed file named by its hash, so writing the seeds again rewrites the same files.
inline void writeSeed(const QString& dir, const std::vector<uint8_t>& bytes)
{
    QDir().mkpath(dir);
    const QByteArray b(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QFile f(dir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex().left(16)));
    if (f.open(QIODevice::WriteOnly)) f.write(b);
}
