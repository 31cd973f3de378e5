#include "reader/console/MonitorPage.h"

#include "platform/Widgets.h"
#include "reader/console/ReaderMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

MonitorPage::MonitorPage(ReaderMain& main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("MonitorPage"));
    auto* v = new QVBoxLayout(this);
    SDTDText = named(new QPlainTextEdit(this), QStringLiteral("SDTDText"));
    SDTDText->setFont(QFont(QStringLiteral("Arial")));
    SDTDText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(SDTDText, 1);
    CheckRecord = named(new QCheckBox(QStringLiteral("保留记录"), this), QStringLiteral("CheckRecord"));
    CheckRecord->setVisible(false);
    ClearSDTDText = named(new QPushButton(QStringLiteral("清除"), this), QStringLiteral("ClearSDTDText"));
    v->addWidget(ClearSDTDText);
    CommandLineFrame = named(new QGroupBox(this), QStringLiteral("CommandLineFrame"));
    auto* h = new QHBoxLayout(CommandLineFrame);
    CommandStr = named(new QLineEdit(CommandLineFrame), QStringLiteral("CommandStr"));
    ExuteCommandBtn = named(new QPushButton(QStringLiteral("执行"), CommandLineFrame), QStringLiteral("ExuteCommandBtn"));
    h->addWidget(CommandStr, 1);
    h->addWidget(ExuteCommandBtn);
    v->addWidget(CommandLineFrame);
    RichTextBox1 = named(new QTextEdit(this), QStringLiteral("RichTextBox1"));
    RichTextBox1->setVisible(false);
    MCLABEL110_27 = named(new QLabel(QStringLiteral("磁卡连续自动测试记录不在通讯监视中记录，而是单独生成记录文件"), this),
                          QStringLiteral("MCLABEL110(27)"));
    v->addWidget(MCLABEL110_27);
    connect(ClearSDTDText, &QPushButton::clicked, SDTDText, &QPlainTextEdit::clear);
}
