/*
 * Builds the magnetic-card page from top to bottom: read mode, single-read buttons, repeated test
 * and track statistics. The constructor connects no signals; MagTest attaches itself to the start
 * and stop buttons and adds its own counters to the test group. trackSelectChar turns the three
 * track boxes into the character a read command carries. The globals hold the choices and the
 * result of the latest command, which the test steps share.
 */
#include "reader/magnetic/MagCardPage.h"

#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// These two start out matching the page's initial state, all tracks ticked and ASCII chosen.
// TimerPUXaTimer refreshes both from the controls before each read command.
uint8_t MagTrackSelect = '7';
int16_t MagBinaryMode = 0;
// Callers clear this before a command and test it afterwards, so an earlier success cannot pass
// for a new one.
int16_t MagCmdOk = 0;

MagCardPage::MagCardPage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("MagCardPage"));
    auto* v = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    // Qt makes radio buttons exclusive among siblings. This pair belongs to the page and the
    // valid-data pair to McardFrame2, so choosing in one leaves the other alone.
    MreadOption1 = named(new QRadioButton(QStringLiteral("ASCII"), this), QStringLiteral("MreadOption1"));
    MreadOption2 = named(new QRadioButton(QStringLiteral("二进制"), this), QStringLiteral("MreadOption2"));
    MreadOption1->setChecked(true);
    modes->addWidget(MreadOption1);
    modes->addWidget(MreadOption2);
    modes->addStretch(1);
    v->addLayout(modes);

    McardFrame1 = named(new QGroupBox(QStringLiteral("请先选取要操作的磁道和进制"), this), QStringLiteral("McardFrame1"));
    auto* f1 = new QVBoxLayout(McardFrame1);
    ReadCardComm = named(new QPushButton(QStringLiteral("读卡"), McardFrame1), QStringLiteral("ReadCardComm"));
    ClearReaderBuffer = named(new QPushButton(QStringLiteral("清除缓冲数据"), McardFrame1), QStringLiteral("ClearReaderBuffer"));
    f1->addWidget(ReadCardComm);
    f1->addWidget(ClearReaderBuffer);
    v->addWidget(McardFrame1);

    McardFrame2 = named(new QGroupBox(QStringLiteral("连续自动测试"), this), QStringLiteral("McardFrame2"));
    auto* f2 = new QVBoxLayout(McardFrame2);
    DatavaliOption[0] = named(new QRadioButton(QStringLiteral("拔卡数据有效"), McardFrame2), QStringLiteral("DatavaliOption(0)"));
    DatavaliOption[1] = named(new QRadioButton(QStringLiteral("插卡数据有效"), McardFrame2), QStringLiteral("DatavaliOption(1)"));
    DatavaliOption[0]->setChecked(true);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(named(new QLabel(QStringLiteral("设置测试次数"), McardFrame2), QStringLiteral("ICLabel110(39)")));
    LianXuText = named(new QLineEdit(QStringLiteral("50"), McardFrame2), QStringLiteral("LianXuText"));
    // The limit does not keep out text that is no number or is far too large, such as 1e99;
    // MagTest checks the content when a test starts.
    LianXuText->setMaxLength(5);
    countRow->addWidget(LianXuText);
    RCommand = named(new QPushButton(QStringLiteral("连续读卡"), McardFrame2), QStringLiteral("RCommand"));
    RsCommand = named(new QPushButton(QStringLiteral("停止"), McardFrame2), QStringLiteral("RsCommand"));
    RsCommand->setEnabled(false);  // nothing to stop until a test runs
    f2->addWidget(DatavaliOption[0]);
    f2->addWidget(DatavaliOption[1]);
    f2->addLayout(countRow);
    f2->addWidget(RCommand);
    f2->addWidget(RsCommand);
    v->addWidget(McardFrame2);

    ICframeComm6 = named(new QGroupBox(QStringLiteral("磁道数据"), this), QStringLiteral("ICframeComm(6)"));
    auto* g = new QGridLayout(ICframeComm6);
    Track1Check = named(new QCheckBox(QStringLiteral("一磁道"), ICframeComm6), QStringLiteral("Track1Check"));
    Track2Check = named(new QCheckBox(QStringLiteral("二磁道"), ICframeComm6), QStringLiteral("Track2Check"));
    Track3Check = named(new QCheckBox(QStringLiteral("三磁道"), ICframeComm6), QStringLiteral("Track3Check"));
    for (QCheckBox* c : {Track1Check, Track2Check, Track3Check}) c->setChecked(true);
    g->addWidget(Track1Check, 0, 0);
    g->addWidget(Track2Check, 0, 1);
    g->addWidget(Track3Check, 0, 2);
    const char* counters[] = {"一轨读卡数", "一轨错误数", "一轨错误率", "二轨读卡数", "二轨错误数",
                              "二轨错误率", "三轨读卡数", "三轨错误数", "三轨错误率"};
    // Creates a label and files it under its index, which also goes into its name. Indexes 0 to 8
    // are the counters, 9 to 11 the percent signs and 12 to 26 the error kinds.
    auto label = [&](int i, const QString& caption, QWidget* parent) {
        MCLABEL110[size_t(i)] = named(new QLabel(caption, parent), indexed(QStringLiteral("MCLABEL110"), i));
        return MCLABEL110[size_t(i)];
    };
    // One row per track, with captions in columns 0, 2 and 4. Index 5, the error rate of track 2,
    // lands in row 1 + 5 / 3 = 2, column (5 % 3) * 2 = 4, and its percent sign, index 10, beside
    // it in column 5.
    for (int i = 0; i < 9; ++i) g->addWidget(label(i, QString::fromUtf8(counters[i]), ICframeComm6), 1 + i / 3, (i % 3) * 2);
    for (int t = 0; t < 3; ++t) g->addWidget(label(9 + t, QStringLiteral("%"), ICframeComm6), 1 + t, 5);
    // The error-kind frames of tracks 1, 2 and 3.
    const char* errorFrames[][2] = {{"ICframeComm(0)", "读一轨错误信息"}, {"ICframeComm(4)", "读二轨错误信息"}, {"ICframeComm(5)", "读三轨错误信息"}};
    const char* kinds[] = {"STX ", "ETX", "Parity", "LRC", "BLANK"};
    for (int t = 0; t < 3; ++t) {
        auto* ef = named(new QGroupBox(QString::fromUtf8(errorFrames[t][1]), ICframeComm6), QLatin1String(errorFrames[t][0]));
        auto* eh = new QHBoxLayout(ef);
        // Five labels per track: LRC of track 3 has t = 2 and k = 3, giving index 12 + 10 + 3 =
        // 25.
        for (int k = 0; k < 5; ++k) eh->addWidget(label(12 + t * 5 + k, QLatin1String(kinds[k]), ef));
        g->addWidget(ef, 4 + t, 0, 1, 6);
    }
    v->addWidget(ICframeComm6);
    v->addStretch(1);
}

uint8_t MagCardPage::trackSelectChar() const
{
    // Indexed by track 1 + 2 * track 2 + 4 * track 3.
    static const char table[] = "01243657";
    // The index is a bit mask but the reader's characters do not follow it, hence the table.
    // Tracks 1 and 3 give 1 | 4 = 5 and so '6', while track 3 alone gives 4 and so '3'.
    const int i = (Track1Check->isChecked() ? 1 : 0) | (Track2Check->isChecked() ? 2 : 0) | (Track3Check->isChecked() ? 4 : 0);
    return uint8_t(table[i]);
}
