#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class Ui;

// One frame of option buttons. Options are numbered Option1, Option2, ... across the frames of
// a dialog in window order.
struct OptionFrameSpec {
    const char* caption;
    std::vector<const char*> options;
    int start;  // the option of this frame ticked when the dialog is built (1-based), 0 none
};

// The shape that the option dialogs repeat: frames of option buttons, optionally the frame of
// the two light time boxes p1 and p2 and the card-path picture, then Command1 "确定" and Command2.
struct OptionFormSpec {
    const char* name;
    const char* caption;
    std::vector<OptionFrameSpec> frames;
    const char* timeFrame = nullptr;     // caption of the time-box frame, when the dialog has one
    bool picture = false;                // Picture1 beside the first frame's options
    const char* cancelCaption = "取消";
};

// A modal, fixed-size option dialog without window buttons, centred on the screen. Each dialog
// of the common commands derives from it and adds what its load and its buttons do.
class OptionForm : public QDialog {
    Q_OBJECT
public:
    OptionForm(const OptionFormSpec& spec, QWidget* parent);

    QRadioButton* Option(int n) const { return options_.at(size_t(n - 1)); }
    int optionCount() const { return int(options_.size()); }
    QGroupBox* frame(int i) const { return frames_.at(size_t(i)); }
    // The number of the ticked option of frame i (across the dialog), 0 when none is ticked.
    int chosenIn(int frameIndex) const;
    // Ticks option n from code; runs its click behaviour as the operator's click does.
    void choose(int n);

    QPushButton* Command1;
    QPushButton* Command2;
    QLineEdit* p1 = nullptr;
    QLineEdit* p2 = nullptr;
    QLabel* Picture1 = nullptr;

    virtual void onCommand1Clicked() = 0;
    virtual void onCommand2Clicked() { reject(); }

protected:
    virtual void onOptionClicked(int) {}
    // Validates the two time boxes; on refusal shows the box and returns false.
    bool readTimes(Ui& ui, int16_t& on, int16_t& off);
    // Where a dialog adds controls below the command buttons.
    QVBoxLayout* extraArea() const { return extra_; }

private:
    std::vector<QRadioButton*> options_;
    std::vector<QGroupBox*> frames_;
    std::vector<int> firstOption_;  // per frame, the number of its first option
    QVBoxLayout* extra_;
};
