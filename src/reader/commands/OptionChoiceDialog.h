#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

// A modal choice among option buttons: its module variable is cleared on load and set to the
// chosen option's value on OK ("确定"); Cancel ("取消") only unloads. The first option starts
// selected.
class OptionChoiceDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        const char* name;     // objectName, e.g. "Option1"
        const char* caption;  // UTF-8
        int16_t value;
    };
    // An empty frame caption puts the options straight on the dialog.
    OptionChoiceDialog(const QString& name, const QString& title, const QString& frameCaption,
                       const std::vector<Choice>& choices, int16_t& variable, QWidget* parent = nullptr);

    void onCommand1Clicked();
    void onCommand2Clicked();

    QGroupBox* Frame1 = nullptr;
    std::vector<QRadioButton*> options;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    std::vector<int16_t> values_;
    int16_t& variable_;
};
