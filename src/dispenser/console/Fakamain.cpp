/*
 * Builds the console window with its three tabs and serves as the context through which the
 * dispenser pages reach the clock, the message boxes, the shared wait deadline and the monitor.
 * Monitor calls are passed on to the monitor page. There are two ways out, the exit button and
 * closing the window, and both deal with the two pages' ports before calling endProgram.
 */
#include "dispenser/console/Fakamain.h"

#include "dispenser/console/DispenserMonitorPage.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/FocusInView.h"
#include "platform/TextRoom.h"
#include "platform/WheelOnThePage.h"
#include "platform/ScreenCentre.h"
#include "platform/ScrollingPage.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

Fakamain::Fakamain(Ui& ui, Clock& clock, CommPort::DeviceFactory devices, QWidget* parent)
    : QMainWindow(parent), ui_(ui), clock_(clock), devices_(std::move(devices))
{
    setObjectName(QStringLiteral("Fakamain"));
    setWindowTitle(QStringLiteral("MIRVO5.0_CN  (2012/03/09)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    endProgram = [] { QCoreApplication::quit(); };
    keepFocusInView();
    keepTheWheelOnThePage();
    keepTextMarginsWithTheStyle();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* root = new QVBoxLayout(central);
    SSTab1 = named(new QTabWidget(central), QStringLiteral("SSTab1"));
    // GwoPage asks this context for its clock, devices, boxes and deadline inside its own
    // constructor, so those members must be set before the body runs. monitorPage is assigned
    // last, so a page constructor must not use the monitor.
    huvPage = new HuvPage(*this, SSTab1);
    gwoPage = new GwoPage(*this, SSTab1);
    monitorPage = new DispenserMonitorPage(*this, SSTab1);
    addScrollingPage(SSTab1, huvPage, QStringLiteral("ZAN-HUV/JEX"));
    addScrollingPage(SSTab1, gwoPage, QStringLiteral("ZAN-GWO/LYF"));
    addScrollingPage(SSTab1, monitorPage, QStringLiteral("通讯监视器"));
    root->addWidget(SSTab1, 1);

    Endprg = named(new QPushButton(QStringLiteral("退出"), central), QStringLiteral("Endprg"));
    Endprg->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Endprg);
    root->addLayout(row);
    connect(Endprg, &QPushButton::clicked, this, [this] { onEndprgClicked(); });

    resize(900, 640);
    fitToScreenWhenShown(*this, OpenAt::ScreenCentre);
    // Last, because it needs the tabs and both pages to exist.
    load();
}

Fakamain::~Fakamain() = default;

void Fakamain::load()
{
    SSTab1->setCurrentIndex(0);
    huvPage->load();
    gwoPage->load();
}

bool Fakamain::keepRecord() { return monitorPage->Check1->isChecked(); }
void Fakamain::clearMonitor() { monitorPage->onClearSDTDTextClicked(); }
void Fakamain::appendMonitor(const QString& text) { monitorPage->append(text); }
QString Fakamain::monitorText() { return monitorPage->text(); }

// Uses the full close behaviour, which on the GWO page also ends a run, disables the commands and
// zeroes the counters.
void Fakamain::onEndprgClicked()
{
    huvPage->onCloseComHUVClicked();
    gwoPage->CloseComGWO();
    endProgram();
}

// Only the ports are closed here; the GWO page's buttons and counters are left as they are.
void Fakamain::closeEvent(QCloseEvent* event)
{
    huvPage->closePortQuietly();
    gwoPage->closePortQuietly();
    event->accept();
    endProgram();
}
