#include "platform/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

MsgResult QtUi::msgBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow() ? QApplication::activeWindow() : parent_);
    box.setWindowTitle(title);
    // Texts may come from a device: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

int QtUi::runModal(QDialog& dialog) { return dialog.exec(); }

QString QtUi::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtUi::saveFileName(const QString& title, const QString& folder, const QString& filter,
                           const QString& defaultSuffix)
{
    QFileDialog dlg(QApplication::activeWindow(), title, folder, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

namespace {

// The desktop's file opener, looked up on PATH each time a file is to be shown.
constexpr const char* kDesktopOpener = "xdg-open";

bool openFailed(int number, const QString& text, int* errorNumber, QString* errorText)
{
    if (errorNumber) *errorNumber = number;
    if (errorText) *errorText = text;
    return false;
}

}  // namespace

bool QtUi::openInEditor(const QString& path, int* errorNumber, QString* errorText)
{
    const QFileInfo info(path);
    if (!info.exists()) return openFailed(53, QStringLiteral("File not found"), errorNumber, errorText);
    // The desktop's file opener shows the file in the viewer the desktop chose for text. A
    // desktop without it says so by name, so the operator knows what to install.
    const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kDesktopOpener));
    if (opener.isEmpty())
        return openFailed(53, QStringLiteral("File not found: ") + QString::fromLatin1(kDesktopOpener), errorNumber, errorText);
    // The path travels as one argument, never through a shell.
    if (QProcess::startDetached(opener, {info.absoluteFilePath()})) return true;
    return openFailed(75, QStringLiteral("Path/File access error"), errorNumber, errorText);
}

QString QtUi::environment(const QString& name) { return qEnvironmentVariable(name.toLatin1().constData()); }

QString QtUi::programFolder() { return QCoreApplication::applicationDirPath(); }
