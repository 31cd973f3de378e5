/*
 * Builds the start-up window: a picture, two lines of text and one button for each console. A
 * click stores the choice, emits chosen and then accepts the dialog, so choice() already holds the
 * answer when a receiver of the signal asks.
 */
#include "app/AboutDialog.h"

#include "platform/ScreenCentre.h"
#include "platform/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("ZAN 读卡器、发卡机演示程序"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    Image1 = named(new QLabel(this), QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/startup.png")));
    Image1->setScaledContents(true);
    Image1->setFixedSize(420, 180);
    v->addWidget(Image1);
    v->addWidget(new QLabel(QStringLiteral("ZAN 智能卡设备 技术支持"), this));
    v->addWidget(new QLabel(QStringLiteral("串口读卡器与发卡机测试控制台"), this));
    auto* h = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("读卡器"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("发卡机"), this), QStringLiteral("Command2"));
    h->addWidget(Command1);
    h->addWidget(Command2);
    v->addLayout(h);
    connect(Command1, &QPushButton::clicked, this, [this] {
        choice_ = Reader;
        // Emitted before accept(): main shows the console during this signal, so a window is
        // already open when the chooser closes and the application does not quit.
        emit chosen(choice_);
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        choice_ = Dispenser;
        emit chosen(choice_);
        accept();
    });
    // Comes after the layout is filled, since the size hint is worked out from its contents.
    setFixedSize(sizeHint());
    centreOnScreenWhenShown(*this);
}
