#pragma once
#include <QWidget>

class DispenserContext;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// The communications monitor page of the dispenser console: the monitor text, keeping or
// clearing it, and saving it to a file.
class DispenserMonitorPage : public QWidget {
    Q_OBJECT
public:
    DispenserMonitorPage(DispenserContext& ctx, QWidget* parent);

    QPlainTextEdit* SDTDText;
    QCheckBox* Check1;
    QPushButton* ClearSDTDText;
    QPushButton* SaveSDTDText;
    QTextEdit* RichTextBox1;
    QLabel* note1;
    QLabel* note2;
    QLabel* note3;

    // The text box keeps plain line feeds; these speak CR LF like the exchanges.
    QString text() const;
    void append(const QString& text);

    void onClearSDTDTextClicked();
    void onSaveSDTDTextClicked();

private:
    DispenserContext& ctx_;
};
