#include "dispenser/console/GwoPage.h"

#include "dispenser/link/DispenserContext.h"

GwoPage::GwoPage(DispenserContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("GwoPage"));
    (void)ctx_;
}

void GwoPage::load() {}

void GwoPage::CloseComGWO() {}

void GwoPage::closePortQuietly() {}
