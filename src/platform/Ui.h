#pragma once
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// Everything the console asks of the desktop: boxes, modal windows, file dialogs, the text
// viewer, the environment. Production shows real windows; tests record and answer from a script.
class Ui {
public:
    virtual ~Ui() = default;
    virtual MsgResult msgBox(const QString& text, MsgIcon icon, const QString& title,
                             MsgButtons buttons = MsgButtons::Ok) = 0;
    // Runs a dialog modally; returns QDialog::Accepted or Rejected.
    virtual int runModal(QDialog& dialog) = 0;
    // Empty when the operator cancels.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // Opens a file in the desktop's text viewer, never through a shell. On failure returns
    // false and fills error number and text (53 when the file, or the desktop's opener, is
    // missing).
    virtual bool openInEditor(const QString& path, int* errorNumber, QString* errorText) = 0;
    virtual QString environment(const QString& name) = 0;
    // The folder that holds the program (record and log files live there).
    virtual QString programFolder() = 0;
};

class QtUi : public Ui {
public:
    explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}
    MsgResult msgBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) override;
    int runModal(QDialog& dialog) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    bool openInEditor(const QString& path, int* errorNumber, QString* errorText) override;
    QString environment(const QString& name) override;
    QString programFolder() override;

private:
    QWidget* parent_;
};
