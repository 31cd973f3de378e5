#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

// Help window of the raw command line: one example frame, what of it is typed and what not.
class ShuoMingForm : public QDialog {
    Q_OBJECT
public:
    explicit ShuoMingForm(QWidget* parent = nullptr);

    // The example: a contactless key verification of sector 5 with the default key.
    static std::vector<uint8_t> exampleFrame();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label3;
    QLabel* Label5;
    QPushButton* Command1;

    void onCommand1Clicked();
};
