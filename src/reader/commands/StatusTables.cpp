/*
 * Turns the status characters in a card reader's replies into the Chinese texts shown to the user.
 * readerStatusGroup picks the tables for a model, and readerStatusMessage walks them over
 * successive reply positions, looking up each character through statusText and joining the texts
 * into one message. Card types are found by a pair of characters instead, and their row also
 * carries the tab pages and the option that go with the type. A null QString or a null pointer
 * means there is no match.
 */
#include "reader/commands/StatusTables.h"

#include "platform/Ui.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"

#include <QStringList>

bool sendCommonCommand(ReaderContext& ctx, uint8_t command, uint8_t param, ReaderReply& reply)
{
    // The && order matters: count is looked at after the exchange has succeeded, and a successful
    // exchange with an empty reply still counts as failure.
    return ctx.exchange(ReaderFrame(command, param), reply) == kExchangeOk && reply.count != 0;
}

QString statusText(const StatusTable& table, int ch)
{
    // char may be signed, so the table character goes through uint8_t before it is compared with a
    // value of 0 to 255. No entry can then equal -1, the value for a missing character.
    for (const StatusText& s : table)
        if (int(uint8_t(s.ch)) == ch) return QString::fromUtf8(s.text);
    return {};
}

void showStatusBox(Ui& ui, const StatusTable& table, int ch, const QString& title)
{
    const QString text = statusText(table, ch);
    // isNull, not isEmpty, is the test for "no text", matching the default QString that statusText
    // returns.
    if (!text.isNull()) ui.msgBox(text, MsgIcon::Information, title);
}

namespace {

const StatusTable kPresenceA{{'Y', "读卡器中有一张卡"}, {'N', "读卡器中无卡或卡没有插到位"}};
const StatusTable kPresenceMYZ{{'Y', "读卡器中有卡"}, {'Z', "读卡器中有卡不到位"}, {'N', "读卡器中无卡"}};
const StatusTable kMagneticMYZ{{'0', "磁卡操作正确,可读"}, {'1', "磁卡操作不正确，可读"}, {'2', "无磁卡操作，不可读"}};
const StatusTable kPresencePUX{{'Y', "读卡器中有卡"}, {'O', "卡机前端有卡"}, {'N', "读卡器中无卡"}};
const StatusTable kEntryPUX{{'Y', "允许进卡"}, {'N', "禁止进卡"}};
const StatusTable kCardPosition{{'F', "卡机内有长卡"},           {'G', "卡机内有短卡"},
                                {'H', "卡机前端,不持卡位置有卡"}, {'I', "卡机前端持卡位置有卡"},
                                {'J', "卡机内有卡"},             {'K', "卡机IC卡操作位置有卡"},
                                {'L', "卡机后端持卡位置有卡"},   {'M', "卡机后端不持卡位置有卡"},
                                {'N', "读卡器中无卡"}};
const StatusTable kEntry{{'I', "允许磁卡方式进卡"}, {'J', "允许开关方式进卡"}, {'K', "允许磁信号方式进卡"}, {'N', "禁止进卡"}};
const StatusTable kRearEntry{{'J', "卡机允许后端进卡"}, {'N', "卡机禁止后端进卡"}};

// The one group that stays silent on an unknown character; it has a single line, so no other text
// is lost with it.
const ReaderStatusGroup kGroupA{{&kPresenceA}, true};
const ReaderStatusGroup kGroupB{{&kPresenceMYZ, &kMagneticMYZ}, false};
const ReaderStatusGroup kGroupC{{&kPresencePUX, &kEntryPUX}, false};
const ReaderStatusGroup kGroupD{{&kCardPosition, &kEntry}, false};
// The order of the tables is the order of the reply characters: position at offset 2, front entry
// at 3, rear entry at 4.
const ReaderStatusGroup kGroupE{{&kCardPosition, &kEntry, &kRearEntry}, false};

constexpr int kStatusOffset = 2;

}  // namespace

// The model name must match exactly; the returned pointer refers to a constant of this file, so
// the caller must not delete it.
const ReaderStatusGroup* readerStatusGroup(const QString& model)
{
    if (model == QLatin1String("ZAN-VEQ") || model == QLatin1String("ZAN-NOJ")) return &kGroupA;
    if (model == QLatin1String("ZAN-MYZ")) return &kGroupB;
    if (model == QLatin1String("ZAN-PUX")) return &kGroupC;
    if (model == QLatin1String("ZAN-RIJ")) return &kGroupD;
    if (model == QLatin1String("ZAN-TOQ")) return &kGroupE;
    return nullptr;
}

QString readerStatusMessage(const ReaderStatusGroup& group, const ReaderReply& reply)
{
    // A reply without its status character is not a status: nothing to show.
    if (reply.status(kStatusOffset) < 0) return {};
    QStringList lines;
    for (size_t i = 0; i < group.lines.size(); ++i) {
        // Line i reads offset 2 + i. For ZAN-PUX a reply with 'Y' at 2 and 'N' at 3 gives "读卡器中有卡"
        // and "禁止进卡" on two lines.
        const QString line = statusText(*group.lines[i], reply.status(kStatusOffset + int(i)));
        // In the other groups an unknown character keeps its empty line, so the texts after it
        // stay on their own lines and the message is not null.
        if (line.isNull() && group.silentWhenUnknown) return {};
        lines << line;  // an empty line for a character without a text
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

const CardTypeRow kCardTypes[] = {
    {'N', '0', "读卡器中无卡 ", -1, -1, CardOption::None},
    {'N', '1', "未知卡类型", -1, -1, CardOption::None},
    {'N', '2', "卡不在IC卡操作的位置上", -1, -1, CardOption::None},
    {'0', '0', "RF S50", 1, -1, CardOption::S50},
    {'0', '1', "RF S70", 1, -1, CardOption::S70},
    {'0', '2', "RF UL", 1, -1, CardOption::UltraLight},
    {'0', '4', "TYPE A CPU", 2, -1, CardOption::TypeA},
    {'0', '5', "TYPE B CPU", 2, -1, CardOption::TypeB},
    {'0', '9', "RF CARD BUT Unknow Type", 1, -1, CardOption::None},
    {'1', '0', "CPU 卡(T=0)", 3, 0, CardOption::None},
    {'1', '1', "CPU 卡(T=1)", 3, 0, CardOption::None},
    {'2', '0', "24C01", 3, 4, CardOption::None},
    {'2', '1', "24C02", 3, 4, CardOption::None},
    {'2', '2', "24C04", 3, 4, CardOption::None},
    {'2', '3', "24C08", 3, 4, CardOption::None},
    {'2', '4', "24C16", 3, 4, CardOption::None},
    {'2', '5', "24C32", 3, 4, CardOption::None},
    {'2', '6', "24C64", 3, 4, CardOption::None},
    {'3', '0', "SLE4442", 3, 3, CardOption::None},
    {'3', '1', "SLE4428", 3, 2, CardOption::None},
    {'4', '0', "AT88S102", 3, 8, CardOption::None},
    {'4', '1', "AT88S1604", 3, 5, CardOption::None},
    {'4', '2', "AT45D041", 3, 7, CardOption::None},
    {'4', '3', "AT88S1608", 3, 6, CardOption::None},
};

}  // namespace

// Both characters must match in order: '2','0' finds 24C01, while '0','2' finds RF UL. The row
// lives in a static table, so the pointer stays valid and is not the caller's to free.
const CardTypeRow* cardTypeRow(int first, int second)
{
    for (const CardTypeRow& r : kCardTypes)
        if (first == int(uint8_t(r.first)) && second == int(uint8_t(r.second))) return &r;
    return nullptr;
}

// The extern declaration in the header gives this const array external linkage; without it the
// array would be private to this file. Its eight rows equal the number of flags in SensorFlagsTOQ,
// while SensorFlagsRIJ has four.
const std::array<SensorRow, 8> kSensorRows{{
    {"Label1", "红外传感器PSS0", "Label9", "Off", "On"},
    {"Label2", "红外传感器PSS1", "Label10", "Off", "On"},
    {"Label3", "红外传感器PSS2", "Label11", "Off", "On"},
    {"Labe4", "红外传感器PSS3", "Label12", "Off", "On"},
    {"Label5", "红外传感器PSS4", "Label13", "Off", "On"},
    {"Label6", "红外传感器PSS5", "Label14", "Off", "On"},
    {"Label7", "闸门", "Label15", "闸门已关闭", "闸门已打开"},
    {"Label8", "开关进卡传感器", "Label16", "没有卡插入闸门", "有卡插入闸门"},
}};
