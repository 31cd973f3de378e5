#include "reader/console/RecordFile.h"

#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/console/MonitorPage.h"
#include "reader/console/ReaderMain.h"
#include "reader/link/DailyFile.h"
#include "reader/link/ReaderBoxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>

QString recordHeader(const QString& model)
{
    return QStringLiteral("这个文件是") + model + QStringLiteral("要求保留历史记录时产生的文件\r\n\r\n\r\n");
}

void ReaderMain::onOpenRecFileBtnClicked()
{
    if (CheckRecordToFile->isChecked()) {
        ui_.msgBox(QStringLiteral("请先停止记录状态后再执行此命令"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    OpenLogInNotepad(ui_, QString::fromLatin1(kRecordBase));
}

namespace {

// Opens the day's file for appending, so a second start on the same day keeps what the first
// recorded, and writes the header block. Empty on success, otherwise the reason.
QString startRecordFile(const QString& path, const QString& model)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return f.errorString();
    const QByteArray header = recordHeader(model).toUtf8();
    if (f.write(header) != header.size() || !f.flush()) return f.errorString();
    return {};
}

}  // namespace

// Runs on every change of the box, whether the operator or code made it; running it again
// for the same state changes nothing.
void ReaderMain::onCheckRecordToFileClicked()
{
    if (!CheckRecordToFile->isChecked()) {
        SaveToFileNameLabel->clear();
        return;
    }
    if (!SaveToFileNameLabel->text().isEmpty()) return;  // already recording
    if (PortReady != kTrue) {
        CheckRecordToFile->setChecked(false);
        SaveToFileNameLabel->clear();
        ShowPortNotSet(ui_);
        return;
    }
    const QString path = dailyFilePath(ui_.programFolder(), QString::fromLatin1(kRecordBase), clock_.today());
    const QString reason = startRecordFile(path, model());
    if (!reason.isEmpty()) {
        CheckRecordToFile->setChecked(false);
        SaveToFileNameLabel->clear();
        ui_.msgBox(QStringLiteral("不能建立记录文件: ") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason,
                   MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    clearMonitor();
    SaveToFileNameLabel->setText(path);
}
