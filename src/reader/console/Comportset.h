#pragma once
#include <QDialog>
#include <cstdint>

class ReaderContext;
class QComboBox;
class QLabel;
class QPushButton;

// Outcome of OpenComm and CommTest for the scan loop (0 false, -1 true).
extern int16_t ScanPortOpened;
extern int16_t ScanReaderFound;

// The reader's port dialog: choose port and speed of MSComm1, open it and prove that a reader
// answers before PortReady becomes true; its lower, foldable part scans for a reader.
class Comportset : public QDialog {
    Q_OBJECT
public:
    explicit Comportset(ReaderContext& ctx, QWidget* parent = nullptr);

    // The status check on the freshly opened port, with its own monitor lines:
    // "OK", "" (an answer without a known status character) or "ERROR".
    QString IRUnitIfOk();
    // Opens MSComm1 at port and speed; reports through ScanPortOpened. Always 0.
    int OpenComm(int& port, int& speed);
    // The scan's silent status exchange; reports through ScanReaderFound. Always "".
    QString CommTest();

    void onCommand1Clicked();  // OK
    void onCommand2Clicked();  // Cancel
    void onCommand3Clicked();  // automatic scan
    void onAutoLabelClicked(); // fold or unfold the scan part

    // Heights of the window in twips (15 to a pixel) folded and unfolded.
    static constexpr int kFoldedTwips = 3165;
    static constexpr int kUnfoldedTwips = 4485;

    QLabel* Label3;
    QComboBox* PortCombo;
    QLabel* Label2;
    QComboBox* BaudCombo;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* AutoLabel;
    QWidget* ScanPanel;
    QLabel* Label1;
    QPushButton* Command3;

    int16_t AutoPanelExpanded = 0;
    int16_t ReaderErrorShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFolded(bool folded);
    // Its own centring: the whole frame in the middle of the full screen, taskbar included.
    void centreOnFullScreen(const QMargins& frame);

    ReaderContext& ctx_;
};

// "COM1" ... "COM16" (exact) to 1 ... 16; 0 for any other text.
int portNumberForText(const QString& text);
// "9600位/秒" ... "115200位/秒" (exact) to "9600" ... "115200"; empty for any other text.
QString speedForText(const QString& text);
