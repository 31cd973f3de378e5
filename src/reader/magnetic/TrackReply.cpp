#include "reader/magnetic/TrackReply.h"

#include "platform/Text.h"
#include "platform/Widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <stdexcept>

namespace {

constexpr uint8_t kSeparator = 0x1F;
constexpr int kFirstStatus = 5;  // offsets 0 to 4 of a read reply are not interpreted

// The reader's error codes after 'N', in the order of the error-kind counters.
struct ErrorKind {
    uint8_t code;
    const char* text;
};
constexpr ErrorKind kErrorKinds[] = {
    {0xE1, "没有起始位STX"}, {0xE2, "没有结束位ETX"}, {0xE3, "位奇偶校验错误Parity"},
    {0xE4, "字节校验位错误LRC"}, {0xE5, "该轨是空白信息磁道"},
};

const QString kCrLf = QStringLiteral("\r\n");

void setPointSize(QPlainTextEdit* box, int points)
{
    QFont f = box->font();
    f.setPointSize(points);
    box->setFont(f);
}

qint64 counterValue(const QLabel* label)
{
    bool ok = false;
    const qint64 v = label->text().trimmed().toLongLong(&ok);
    if (!ok) throw std::runtime_error("counter caption is not a number");
    return v;
}

void addOne(QLabel* label) { label->setText(QString::number(counterValue(label) + 1)); }

void updateRate(MagTrackBoxes& b, int t)
{
    const double reads = double(counterValue(b.MCErrorNumS[size_t(3 * t)]));
    if (reads == 0) return;
    const double errors = double(counterValue(b.MCErrorNumS[size_t(3 * t + 1)]));
    b.MCErrorNumS[size_t(3 * t + 2)]->setText(generalNumberText(errors / reads * 10000 / 100));
}

// One track field: status at p, the rest of the field from p+1 to e (both inside the data).
void treatTrack(MagTrackBoxes& b, int t, const uint8_t* body, int p, int e, bool binary)
{
    QPlainTextEdit* box = b.TrackText[size_t(t)];
    const uint8_t status = body[p];
    switch (status) {
    case 'Y': {
        setPointSize(box, 12);
        QString text;
        for (int i = p + 1; i <= e; ++i) text += QLatin1Char(char(body[i]));  // one character per byte
        if (binary) text = ASCII_to_bin(text);
        setTrackBoxText(box, text);
        addOne(b.MCErrorNumS[size_t(3 * t)]);
        updateRate(b, t);
        b.TrackLen[size_t(t)]->setText(QLatin1Char(' ') + QString::number(text.size()) + QStringLiteral("位"));
        break;
    }
    case 'N': {
        QString text = QStringLiteral("读-校验 错误") + kCrLf;
        setTrackBoxText(box, text);
        if (p + 1 <= e) {
            for (size_t k = 0; k < std::size(kErrorKinds); ++k) {
                if (body[p + 1] != kErrorKinds[k].code) continue;
                setTrackBoxText(box, text + QString::fromUtf8(kErrorKinds[k].text));
                addOne(b.MCErrorNumS11[size_t(5 * t) + k]);
            }
        }
        addOne(b.MCErrorNumS[size_t(3 * t)]);
        addOne(b.MCErrorNumS[size_t(3 * t + 1)]);
        updateRate(b, t);
        break;
    }
    case 'O': setTrackBoxText(box, QStringLiteral("该轨道不读") + kCrLf + QStringLiteral("卡轨道数据为0xE0")); break;
    case 0x00: setTrackBoxText(box, QStringLiteral("没有进行读磁卡操作") + kCrLf + QStringLiteral("卡轨道数据为0x00")); break;
    default: break;
    }
}

}  // namespace

MagTrackBoxes makeMagTrackBoxes(QWidget* parent)
{
    MagTrackBoxes b;
    for (int t = 0; t < 3; ++t) {
        auto* box = named(new QPlainTextEdit(parent), QStringLiteral("Track%1Text1").arg(t + 1));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setTabChangesFocus(true);  // nobody types a tab into a track: Tab moves on, as from every box
        box->setFont(QFont(QStringLiteral("MS Serif"), 12));
        b.TrackText[size_t(t)] = box;
        b.TrackLen[size_t(t)] = named(new QLabel(QStringLiteral("0位"), parent), indexed(QStringLiteral("TrackLen"), t + 1));
    }
    for (size_t i = 0; i < b.MCErrorNumS.size(); ++i)
        b.MCErrorNumS[i] = named(new QLabel(QStringLiteral("0"), parent), indexed(QStringLiteral("MCErrorNumS"), int(i)));
    for (size_t i = 0; i < b.MCErrorNumS11.size(); ++i)
        b.MCErrorNumS11[i] = named(new QLabel(QStringLiteral("0"), parent), indexed(QStringLiteral("MCErrorNumS11"), int(i)));
    return b;
}

TrackParse ParseTrackReply(MagTrackBoxes& boxes, const uint8_t* body, int n, bool binary)
{
    TrackParse seen;
    if (n < 6) return seen;
    // The data ends before ETX and BCC; separators, statuses and fields all lie inside it.
    const int last = n - 3;
    auto separatorFrom = [&](int from) {
        for (int i = from; i <= last; ++i)
            if (body[i] == kSeparator) return i;
        return -1;
    };
    // A field runs to the byte before the next separator; where that separator is missing the
    // field runs to the end of the data and the tracks after it have no field at all.
    std::array<int, 3> status{{kFirstStatus, -1, -1}};
    std::array<int, 3> end{{last, last, last}};
    for (int t = 0; t < 2; ++t) {
        if (status[size_t(t)] < 0) break;
        const int s = separatorFrom(t == 0 ? kFirstStatus : status[size_t(t)]);
        if (s < 0) break;
        end[size_t(t)] = s - 1;
        status[size_t(t + 1)] = s + 1;
    }

    for (QPlainTextEdit* box : boxes.TrackText) setPointSize(box, 9);
    for (int t = 0; t < 3; ++t) {
        const int p = status[size_t(t)];
        if (p < 0 || p > last) continue;
        seen.status[size_t(t)] = body[p];
        treatTrack(boxes, t, body, p, end[size_t(t)], binary);
    }
    return seen;
}

void ClearTrackText(MagTrackBoxes& boxes)
{
    for (QPlainTextEdit* box : boxes.TrackText) box->clear();
    for (QLabel* len : boxes.TrackLen) len->setText(QStringLiteral("0位"));
}

void ClearTrackCounters(MagTrackBoxes& boxes)
{
    for (QLabel* c : boxes.MCErrorNumS) c->setText(QStringLiteral("0"));
    for (QLabel* c : boxes.MCErrorNumS11) c->setText(QStringLiteral("0"));
}

QString trackBoxText(const QPlainTextEdit* box)
{
    // The box keeps plain line feeds; the text it was given had CR LF.
    return box->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void setTrackBoxText(QPlainTextEdit* box, const QString& text)
{
    box->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
}

QString generalNumberText(double value)
{
    // Exponents as the general format writes them ("1E-05").
    return QString::number(value, 'g', 15).toUpper();
}
