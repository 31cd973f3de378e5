/*
 * Stands in for the operator: each call is recorded, then answered from the front of a queue the
 * test filled beforehand. With an empty queue a message box returns Ok, a dialog is rejected and a
 * file dialog returns an empty name.
 */
#include "support/RecordingUi.h"

#include <QDialog>

MsgResult RecordingUi::msgBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons)
{
    boxes.push_back({text, icon, title});
    // Runs after the box is recorded and before an answer is taken, so the callback can still
    // queue one.
    if (onEveryBox) onEveryBox(boxes.back());
    if (answers.empty()) return MsgResult::Ok;
    const MsgResult r = answers.front();
    answers.pop_front();
    return r;
}

int RecordingUi::runModal(QDialog& dialog)
{
    dialogsRun.push_back(dialog.objectName());
    if (onEveryDialog) onEveryDialog(dialog);
    if (dialogSteps.empty()) return QDialog::Rejected;
    DialogStep step = std::move(dialogSteps.front());
    // Removed before it runs, so a dialog opened from within the step takes the next one.
    dialogSteps.pop_front();
    dialog.show();
    const int r = step(dialog);
    // A step that clicked OK or Cancel has already closed it; the result is the dialog's own
    // then, as exec() would return it.
    const int result = dialog.isVisible() ? r : dialog.result();
    dialog.hide();
    return result;
}

QString RecordingUi::openFileName(const QString& title, const QString& folder_, const QString& filter)
{
    fileDialogs.push_back({title, folder_, filter, {}});
    if (fileAnswers.empty()) return {};
    const QString r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

QString RecordingUi::saveFileName(const QString& title, const QString& folder_, const QString& filter,
                                  const QString& defaultSuffix)
{
    fileDialogs.push_back({title, folder_, filter, defaultSuffix});
    if (fileAnswers.empty()) return {};
    const QString r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

bool RecordingUi::openInEditor(const QString& path, int* errorNumber, QString* errorText)
{
    editorOpened.push_back(path);
    if (!editorFails) return true;
    // Both outputs are optional, and success leaves them untouched.
    if (errorNumber) *errorNumber = 53;
    if (errorText) *errorText = QStringLiteral("File not found");
    return false;
}

QString RecordingUi::environment(const QString& name) { return env ? env(name) : QString(); }
