#pragma once
#include "platform/Ui.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

// A Ui that records every box in order and answers dialogs from a script.
class RecordingUi : public Ui {
public:
    struct Box {
        QString text;
        MsgIcon icon;
        QString title;
    };
    // A script step gets the dialog (shown, not executed) and returns its result; it may set
    // controls and click buttons. With no step queued a dialog is cancelled.
    using DialogStep = std::function<int(QDialog&)>;

    MsgResult msgBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) override;
    int runModal(QDialog& dialog) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    bool openInEditor(const QString& path, int* errorNumber, QString* errorText) override;
    QString environment(const QString& name) override;
    QString programFolder() override { return folder; }

    std::vector<Box> boxes;
    // Sees every box as it comes up, while the code that shows it waits.
    std::function<void(const Box&)> onEveryBox;
    std::deque<MsgResult> answers;        // for boxes with buttons; Ok when empty
    std::deque<DialogStep> dialogSteps;
    // Sees every modal dialog as it opens, before its script step (if any) runs.
    std::function<void(QDialog&)> onEveryDialog;
    std::vector<QString> dialogsRun;      // objectName of every modal dialog, in order
    struct FileDialog {
        QString title, folder, filter, suffix;
    };
    std::vector<FileDialog> fileDialogs;
    std::deque<QString> fileAnswers;      // chosen file names; "" = cancelled
    std::vector<QString> editorOpened;
    bool editorFails = false;
    std::function<QString(const QString&)> env;
    QString folder;

    // The one box shown, or a failure when there was not exactly one.
    QString onlyBoxText() const { return boxes.size() == 1 ? boxes.front().text : QStringLiteral("<%1 boxes>").arg(boxes.size()); }
    void clear() { boxes.clear(); dialogsRun.clear(); fileDialogs.clear(); editorOpened.clear(); }
};
