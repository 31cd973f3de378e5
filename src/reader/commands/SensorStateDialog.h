#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

// The sensor window of a reader: one name label and one value label per sensor, filled on
// load from the flags of the last sensor query; OK ("确定") unloads it.
class SensorStateDialog : public QDialog {
    Q_OBJECT
public:
    SensorStateDialog(const QString& name, const uint8_t* flags, int rows, QWidget* parent);

    void onCommand1Clicked();

    std::vector<QLabel*> nameLabels;
    std::vector<QLabel*> valueLabels;
    QPushButton* Command1;
};
