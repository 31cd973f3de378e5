#pragma once
#include "reader/commands/OptionForm.h"

class ReaderContext;
class QTimer;

// Card moves of a ZAN-TOQ to seven targets, and the continuous card-move test: a cycle of three
// timer steps (rear held, IC position, front held) repeated the set number of times.
class PopOptionFormTOQ : public OptionForm {
    Q_OBJECT
public:
    explicit PopOptionFormTOQ(ReaderContext& ctx, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Command3;
    QGroupBox* McardFrame4;
    QPushButton* RCommand;
    QPushButton* RsCommand;
    QLineEdit* LianXuText;
    QLabel* Label2;
    QLabel* ReadNumLabel;
    QLabel* RTimeLabel;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;
    int16_t TestPanelExpanded = 0;  // -1 while the test panel is shown

    void onCommand1Clicked() override;
    void onCommand2Clicked() override { reject(); }
    void onCommand3Clicked() { reject(); }
    void onLabel1Click();
    void onRCommandClicked();
    void onRsCommandClicked() { stopTest(); }
    // The three steps of a cycle; each is also what its timer runs.
    void onTimer1Timer();
    void onTimer2Timer();
    void onTimer3Timer();

    bool testRunning() const { return running_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendCardMove();
    void runStep(QTimer* own, uint8_t target, QTimer* next, bool endsCycle);
    void stopTest();
    void setIdleControls(bool idle);
    int completedCycles() const;

    ReaderContext& ctx_;
    QWidget* testPanel_;
    bool running_ = false;
};
