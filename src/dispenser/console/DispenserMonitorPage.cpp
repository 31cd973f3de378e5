/*
 * Builds the communication monitor page and converts text on its way in and out. append turns CR
 * LF line ends into the plain LF the box works with, and text() turns them back into CR LF. Saving
 * goes through text(), so a file gets the CR LF form whatever the box holds, including anything
 * typed by hand.
 */
#include "dispenser/console/DispenserMonitorPage.h"

#include "dispenser/link/DispenserContext.h"
#include "platform/BoxColours.h"
#include "platform/MonitorBox.h"
#include "platform/SaveAsDialog.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DispenserMonitorPage::DispenserMonitorPage(DispenserContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("DispenserMonitorPage"));
    auto* v = new QVBoxLayout(this);
    SDTDText = named(new QPlainTextEdit(this), QStringLiteral("SDTDText"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10.5);
    SDTDText->setFont(f);
    SDTDText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SDTDText->setTabChangesFocus(true);  // nobody types a tab into the monitor: Tab moves on, as from every box
    // The stretch of 1 gives the box the height left over by the row and the notes.
    v->addWidget(SDTDText, 1);

    auto* row = new QHBoxLayout;
    Check1 = named(new QCheckBox(QStringLiteral("保留记录"), this), QStringLiteral("Check1"));
    ClearSDTDText = named(new QPushButton(QStringLiteral("清除记录"), this), QStringLiteral("ClearSDTDText"));
    SaveSDTDText = named(new QPushButton(QStringLiteral("保存记录到文件"), this), QStringLiteral("SaveSDTDText"));
    row->addWidget(Check1);
    row->addStretch(1);
    row->addWidget(ClearSDTDText);
    row->addWidget(SaveSDTDText);
    v->addLayout(row);

    note1 = named(new QLabel(QStringLiteral("注意："), this), QStringLiteral("note1"));
    note2 = named(new QLabel(QStringLiteral("本通讯监视器不监视程序自动执行的查状态命令"), this), QStringLiteral("note2"));
    note3 = named(new QLabel(QStringLiteral("要监视查状态命令执行过程，请手工单击RF或AP按钮"), this), QStringLiteral("note3"));
    for (QLabel* l : {note1, note2, note3}) {
        colourText(l, Qt::red);
        v->addWidget(l);
    }
    RichTextBox1 = named(new QTextEdit(this), QStringLiteral("RichTextBox1"));
    // Hidden and in no layout, so it takes no room on the page.
    RichTextBox1->setVisible(false);

    connect(ClearSDTDText, &QPushButton::clicked, this, [this] { onClearSDTDTextClicked(); });
    connect(SaveSDTDText, &QPushButton::clicked, this, [this] { onSaveSDTDTextClicked(); });
}

QString DispenserMonitorPage::text() const
{
    // toPlainText returns a copy, so the replacement leaves the box as it is: "A\nB" in the box
    // comes back as "A\r\nB".
    return SDTDText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void DispenserMonitorPage::append(const QString& text)
{
    // Works on a copy because replace changes the string it is called on. Only the pair CR LF is
    // converted; a CR on its own passes through.
    appendProgramText(SDTDText, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void DispenserMonitorPage::onClearSDTDTextClicked() { SDTDText->clear(); }

void DispenserMonitorPage::onSaveSDTDTextClicked()
{
    // Only the blanks at the two ends go; line breaks and blanks inside lines stay.
    const QString all = text();
    // The range from..to is narrowed from both ends. Two blanks, "AP" and two blanks give from 2
    // and to 4, so two characters are kept. For text made only of blanks, from reaches to, the
    // second loop does not run and the result is empty.
    int from = 0, to = all.size();
    while (from < to && all[from] == QLatin1Char(' ')) ++from;
    while (to > from && all[to - 1] == QLatin1Char(' ')) --to;
    SaveAsDialog(ctx_.ui(), all.mid(from, to - from), QStringLiteral("File Name Is "), QStringLiteral("Full path and file Is "));
}
