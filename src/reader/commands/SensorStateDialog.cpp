/*
 * Lists sensor states as rows of name and value labels, taking the texts from a shared table and
 * the states from the caller's flags. Everything is read in the constructor, so the dialog shows a
 * snapshot and does not keep the flags pointer.
 */
#include "reader/commands/SensorStateDialog.h"

#include "platform/BoxColours.h"
#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"
#include "reader/commands/StatusTables.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

SensorStateDialog::SensorStateDialog(const QString& name, const uint8_t* flags, int rows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("自动侦测各传感器状态信息"));
    setModal(true);
    centreOnScreenWhenShown(*this);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < rows; ++i) {
        // Flag and table row share the index, so the row count must not exceed the length of
        // either.
        const SensorRow& row = kSensorRows[size_t(i)];
        auto* nameLabel = named(new QLabel(QString::fromUtf8(row.caption), this), QLatin1String(row.nameLabel));
        auto* value = named(new QLabel(this), QLatin1String(row.valueLabel));
        value->setTextFormat(Qt::PlainText);
        value->setMinimumWidth(120);
        // Flags are the characters '0' and '1', not numbers; with another value the row keeps its
        // name but its state stays blank.
        if (flags[i] == '0') {
            value->setText(QString::fromUtf8(row.offText));
        } else if (flags[i] == '1') {
            // Red sets the active state apart.
            colourText(value, QColor(255, 0, 0));
            value->setText(QString::fromUtf8(row.onText));
        }
        grid->addWidget(nameLabel, i, 0);
        grid->addWidget(value, i, 1);
        nameLabels.push_back(nameLabel);
        valueLabels.push_back(value);
    }
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    // The row after the last sensor, spanning both columns.
    grid->addWidget(Command1, rows, 0, 1, 2, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
}

void SensorStateDialog::onCommand1Clicked() { accept(); }
