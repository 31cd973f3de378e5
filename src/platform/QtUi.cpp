#include "platform/Ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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

bool QtUi::openInEditor(const QString& path, int* errorNumber, QString* errorText)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (errorNumber) *errorNumber = 53;
        if (errorText) *errorText = QStringLiteral("File not found");
        return false;
    }
    // The path travels as one argument or one URL, never through a shell.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) return true;
    const QString editor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!editor.isEmpty() && QProcess::startDetached(editor, {info.absoluteFilePath()})) return true;
    if (errorNumber) *errorNumber = 75;
    if (errorText) *errorText = QStringLiteral("Path/File access error");
    return false;
}

QString QtUi::environment(const QString& name) { return qEnvironmentVariable(name.toLatin1().constData()); }

QString QtUi::programFolder() { return QCoreApplication::applicationDirPath(); }
