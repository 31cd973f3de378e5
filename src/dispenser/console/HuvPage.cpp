#include "dispenser/console/HuvPage.h"

#include "dispenser/link/DispenserContext.h"

HuvPage::HuvPage(DispenserContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("HuvPage"));
    (void)ctx_;
}

void HuvPage::load() {}

void HuvPage::onCloseComHUVClicked() {}

void HuvPage::closePortQuietly() {}
