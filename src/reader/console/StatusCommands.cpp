/*
 * Asks the reader for its status, its sensor states and its serial number and shows the answers.
 * Each click handler tests PortReady, sends one command through sendCommonCommand and reads the
 * reply from offset 2 on. The status becomes a message box, while sensor bytes and serial text are
 * stored in shared variables before the form that shows them is opened.
 */
#include "reader/console/ReaderMain.h"

#include "platform/ModuleState.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "reader/commands/ReadSnForm.h"
#include "reader/commands/SensorStateFormRIJ.h"
#include "reader/commands/SensorStateFormTOQ.h"
#include "reader/commands/StatusTables.h"
#include "reader/link/ReaderBoxes.h"

namespace {

constexpr uint8_t kStatusCommand = 0x31, kStatusParam = 0x30, kSensorParam = 0x2E;
constexpr uint8_t kSerialCommand = 0x30, kSerialParam = 0x3A;

// Copies the sensor bytes from reply offset 2; a byte the reply does not hold counts as
// unknown, so its value label stays empty.
template <size_t N>
void takeSensorFlags(const ReaderReply& reply, std::array<uint8_t, N>& flags)
{
    // Flag i comes from reply offset i + 2, so flag 0 is byte 2 and flag 3 is byte 5. A negative
    // status marks a missing byte and is stored as 0.
    for (size_t i = 0; i < N; ++i) {
        const int b = reply.status(int(i) + 2);
        flags[i] = b < 0 ? 0 : uint8_t(b);
    }
}

}  // namespace

void ReaderMain::onIRStatusClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    // Looked up before sending: for a model without a status group no command goes out.
    const ReaderStatusGroup* group = readerStatusGroup(model());
    if (!group) return;
    ReaderReply reply;
    if (!sendCommonCommand(*this, kStatusCommand, kStatusParam, reply)) return;
    const QString message = readerStatusMessage(*group, reply);
    // A null string means there is nothing to show; isNull differs from isEmpty, so an empty but
    // non-null message would still open a box.
    if (!message.isNull()) ui().msgBox(message, MsgIcon::Information, QStringLiteral("读卡器状态"));
}

void ReaderMain::onSensorStateClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    ReaderReply reply;
    if (!sendCommonCommand(*this, kStatusCommand, kSensorParam, reply)) return;
    // The model decides how many bytes are taken and which form opens; for another model the reply
    // is dropped without a box.
    if (model() == QLatin1String("ZAN-RIJ")) {
        takeSensorFlags(reply, SensorFlagsRIJ);
        SensorStateFormRIJ dialog(this);
        ui().runModal(dialog);
    } else if (model() == QLatin1String("ZAN-TOQ")) {
        takeSensorFlags(reply, SensorFlagsTOQ);
        SensorStateFormTOQ dialog(this);
        ui().runModal(dialog);
    }
}

void ReaderMain::onTypeMYZReadsnClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    ReaderReply reply;
    if (!sendCommonCommand(*this, kSerialCommand, kSerialParam, reply)) return;
    // A missing status byte is negative and, like an unknown letter, falls to the default and
    // shows nothing.
    switch (reply.status(2)) {
    case 'Y': {
        // The length byte may claim more than arrived: take only bytes before ETX.
        const int length = std::max(reply.status(3), 0);
        // The serial starts at offset 4, after the letter at 2 and the length at 3. A missing
        // length byte is negative and has been raised to 0 above.
        const std::vector<uint8_t> sn = reply.data(4, length);
        ReaderSerialText = trimBlanks(fromDeviceText(QByteArray(reinterpret_cast<const char*>(sn.data()), qsizetype(sn.size()))));
        ReadSnForm dialog(this);
        ui().runModal(dialog);
        break;
    }
    case 'N':
        ui().msgBox(QStringLiteral("读卡机序列号失败"), MsgIcon::Information, QStringLiteral("读卡机序列号"));
        break;
    default: break;
    }
}
