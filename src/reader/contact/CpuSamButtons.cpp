/*
 * Builds the CPU and SAM tabs of the contact-card page, each a single button whose click opens the
 * matching dialog.
 */
#include "reader/contact/ContactCardPage.h"

#include "platform/Widgets.h"
#include "reader/contact/CPUCARD.h"
#include "reader/contact/SimCard.h"

#include <QPushButton>
#include <functional>
#include <QVBoxLayout>

namespace {

// A page of SSTab2 holding the one button that opens a card dialog.
QWidget* dialogButtonPage(QWidget* parent, const QString& caption, const QString& name, std::function<void()> onClick)
{
    auto* page = new QWidget(parent);
    auto* b = named(new QPushButton(caption, page), name);
    auto* v = new QVBoxLayout(page);
    v->addWidget(b, 0, Qt::AlignLeft | Qt::AlignTop);
    v->addStretch(1);
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(b, &QPushButton::clicked, page, std::move(onClick));
    return page;
}

}  // namespace

QWidget* ContactCardPage::buildCpuPage()
{
    // window() is evaluated at the click, not while the page is being built, so the dialog gets
    // the top-level window the page belongs to by then.
    return dialogButtonPage(this, QStringLiteral("CPU 卡操作"), QStringLiteral("CPURUN"), [this] { onCPURUNClicked(ctx_, window()); });
}

QWidget* ContactCardPage::buildSamPage()
{
    return dialogButtonPage(this, QStringLiteral("SAM 卡操作"), QStringLiteral("SIMRUN"), [this] { onSIMRUNClicked(ctx_, window()); });
}
