/*
 * Builds two dialogs around one card-entry mode, a character '0' to '2'. One offers the three
 * modes as radio buttons and writes the pick through a reference, the other shows the mode's text.
 * Both take their wording from doorModeText, so it sits in a single table. The caller's variable
 * has to outlive the choosing dialog, which keeps a reference to it.
 */
#include "dispenser/console/HuvDoorForms.h"

#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Indexed by the mode digit minus '0', so the order here has to match Option1 to Option3 below.
const char* const kModes[] = {"禁卡进卡", "允许进卡并回收", "允许进卡并将卡移动到扩展位"};

void fixedDialog(QDialog* d, const QString& name, const QString& caption)
{
    d->setObjectName(name);
    d->setWindowTitle(caption);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    centreOnScreenWhenShown(*d);
}
}  // namespace

QString doorModeText(char mode)
{
    // The range test keeps the index inside the table: '2' gives entry 2, while 0 or '3' gives an
    // empty string.
    return mode >= '0' && mode <= '2' ? QString::fromUtf8(kModes[mode - '0']) : QString();
}

ZANHUVDoorSetForm::ZANHUVDoorSetForm(char state, char& option, QWidget* parent) : QDialog(parent), option_(option)
{
    fixedDialog(this, QStringLiteral("ZANHUVDoorSetForm"), QStringLiteral("出卡口设置"));
    // Zero is not the character '0', so the caller can tell a cancelled dialog from a choice of
    // the first mode.
    option_ = 0;
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("进卡控制选项"), this);
    auto* fv = new QVBoxLayout(frame);
    Option1 = named(new QRadioButton(doorModeText('0'), frame), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(doorModeText('1'), frame), QStringLiteral("Option2"));
    Option3 = named(new QRadioButton(doorModeText('2'), frame), QStringLiteral("Option3"));
    for (QRadioButton* o : {Option1, Option2, Option3}) fv->addWidget(o);
    v->addWidget(frame);
    // A state outside the three digits preselects Option2; '2' picks index 2, which is Option3.
    const QRadioButton* byState[] = {Option1, Option2, Option3};
    (state >= '0' && state <= '2' ? const_cast<QRadioButton*>(byState[state - '0']) : Option2)->setChecked(true);

    auto* row = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"));
    row->addStretch(1);
    row->addWidget(Command1);
    row->addWidget(Command2);
    v->addLayout(row);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Written before accept(), so the choice is in place when the dialog reports its result.
        option_ = Option1->isChecked() ? '0' : Option2->isChecked() ? '1' : '2';
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
}

ZANHUVDoorSiForm::ZANHUVDoorSiForm(char state, QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, QStringLiteral("ZANHUVDoorSiForm"), QStringLiteral("出卡口状态"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label3 = named(new QLabel(QStringLiteral("进卡控制选项"), this), QStringLiteral("Label3"));
    Label1 = named(new QLabel(doorModeText(state), this), QStringLiteral("Label1"));
    row->addWidget(Label3);
    row->addWidget(Label1);
    v->addLayout(row);
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    v->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
}
