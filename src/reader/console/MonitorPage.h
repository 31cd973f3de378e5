#pragma once
#include <QWidget>

class ReaderContext;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// The communications monitor page: the monitor, the raw command line and its help.
class MonitorPage : public QWidget {
    Q_OBJECT
public:
    MonitorPage(ReaderContext& ctx, QWidget* parent);

    QPlainTextEdit* SDTDText;
    QCheckBox* CheckRecord;
    QPushButton* ClearSDTDText;
    QGroupBox* CommandLineFrame;
    QLineEdit* CommandStr;
    QPushButton* ExuteCommandBtn;
    QLabel* OpenshuomingFormLabel1;
    QTextEdit* RichTextBox1;
    QLabel* MCLABEL110_27;

    // Appends program output at the end of SDTDText, the caret after it.
    void appendToMonitor(const QString& text);

    void onClearSDTDTextClicked();
    void onExuteCommandBtnClicked();
    void onOpenshuomingFormLabel1Click();
    void onOpenshuomingFormLabel1MouseMove();
    void onCommandLineFrameMouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReaderContext& ctx_;
};
