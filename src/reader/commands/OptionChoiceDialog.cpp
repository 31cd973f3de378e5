/*
 * Builds a modal list of radio buttons from the caller's choices and writes the selected one's
 * value straight into the caller's variable. The constructor fills two parallel lists, buttons and
 * values, and OK walks them together. Construction zeroes the variable and Cancel does not touch
 * it, so 0 afterwards means that nothing was confirmed.
 */
#include "reader/commands/OptionChoiceDialog.h"

#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

OptionChoiceDialog::OptionChoiceDialog(const QString& name, const QString& title, const QString& frameCaption,
                                       const std::vector<Choice>& choices, int16_t& variable, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), variable_(variable)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    centreOnScreenWhenShown(*this);
    auto* v = new QVBoxLayout(this);
    // The dialog follows its layout's size, and the operator cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* holder = this;
    QVBoxLayout* optionsLayout = v;
    if (!frameCaption.isEmpty()) {
        Frame1 = named(new QGroupBox(frameCaption, this), QStringLiteral("Frame1"));
        optionsLayout = new QVBoxLayout(Frame1);
        v->addWidget(Frame1);
        holder = Frame1;
    }
    for (const Choice& c : choices) {
        auto* o = named(new QRadioButton(QString::fromUtf8(c.caption), holder), QLatin1String(c.name));
        optionsLayout->addWidget(o);
        // Button and value are appended together, so one index serves both lists.
        options.push_back(o);
        values_.push_back(c.value);
    }
    if (!options.empty()) options.front()->setChecked(true);

    auto* buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    v->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { onCommand2Clicked(); });

    // The variable is held by reference and must outlive the dialog.
    variable_ = 0;  // load: nothing chosen until OK
}

void OptionChoiceDialog::onCommand1Clicked()
{
    // Radio buttons under one parent exclude each other, so at most one value is written; with no
    // options the variable stays 0.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked()) variable_ = values_[i];
    accept();
}

void OptionChoiceDialog::onCommand2Clicked() { reject(); }
