/*
 * Shows the serial number held in ReaderSerialText in a disabled text box, with surrounding spaces
 * removed. The text is taken once, in the constructor, so the global must be filled before the
 * dialog is created.
 */
#include "reader/commands/ReadSnForm.h"

#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString ReaderSerialText;

QString trimBlanks(const QString& text)
{
    // The kept text runs from the first index up to, but not including, the second. Each loop
    // stops where they meet, so an all-blank text gives an empty result.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' ')) ++from;
    while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

ReadSnForm::ReadSnForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ReadSnForm"));
    setWindowTitle(QStringLiteral("读卡机序列号"));
    setModal(true);
    centreOnScreenWhenShown(*this);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
    QFont f = Text1->font();
    f.setPointSize(12);
    Text1->setFont(f);
    Text1->setMinimumWidth(260);
    // Disabled, so the number can be neither edited nor selected.
    Text1->setEnabled(false);
    Text1->setText(trimBlanks(ReaderSerialText));
    v->addWidget(Text1);
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    v->addWidget(Command1, 0, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { onCommand1Clicked(); });
}

void ReadSnForm::onCommand1Clicked() { accept(); }
