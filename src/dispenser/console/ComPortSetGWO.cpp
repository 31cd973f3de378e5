#include "dispenser/console/ComPortSetGWO.h"

#include "dispenser/console/GwoPage.h"
#include "dispenser/link/DispenserContext.h"

#include <QTimer>

ComPortSetGWO::ComPortSetGWO(DispenserContext& ctx, GwoPage& page, QWidget* parent)
    : DispenserPortDialog(ctx.ui(), page.MSCommGWO, QStringLiteral("串口设置"), parent), page_(page)
{
    setObjectName(QStringLiteral("ComPortSetGWO"));
}

QString ComPortSetGWO::CheckCom()
{
    const QString r = page_.CheckCom();
    // The "not found" box follows; the poll must not run under it.
    if (r != QLatin1String("OK")) page_.TimerGWO->stop();
    return r;
}

void ComPortSetGWO::found() { page_.portSetUp(); }

void ComPortSetGWO::stopPoll()
{
    page_.TimerGWO->stop();
    // An attempt that left the port closed leaves nothing for the page's commands to use.
    if (!port_.PortOpen()) page_.portLost();
}
