// The ZAN-HUV/JEX page's outlet commands: read ("SI") and set ("IN") the card-entry mode.
#include "dispenser/console/HuvDoorForms.h"
#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

// DoorStateHUV changes only when a reply is exactly six bytes with 'S' and 'I' at offsets 1 and 2.
// Every other exit leaves it as it was, so both callers set it to 0 first and read 0 afterwards as
// "no state obtained".
void HuvPage::SI()
{
    ListHUV1->clear();
    ZANHUVBACKVELUE->clear();
    if (link.Host_Command_UnitHUV(QStringLiteral("SI")) != QLatin1String("OK")) return;
    const QByteArray r = awaitReply(4, 6, false);
    if (r.isEmpty()) return;
    ctx_.appendMonitor(ReplyLineHUV(r) + QStringLiteral("\r\n"));
    if (r.size() == 6 && r[1] == 'S' && r[2] == 'I') DoorStateHUV = r[3];
}

void HuvPage::onSIHUVClicked()
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    TimerHUV->stop();
    DoorStateHUV = 0;
    SI();
    if (DoorStateHUV != 0) {
        ZANHUVDoorSiForm form(DoorStateHUV, window());
        ctx_.ui().runModal(form);
    }
    CommIdleHUV = true;
    enablePoll();
}

void HuvPage::onINHUVClicked()
{
    if (!CommIdleHUV) return;
    // Holding this flag down until the end, dialogs included, makes poll ticks and other clicks
    // return at once, so no second exchange mixes with this one.
    CommIdleHUV = false;
    TimerHUV->stop();
    DoorStateHUV = 0;
    SI();
    if (DoorStateHUV != 0) {
        {
            ZANHUVDoorSetForm form(DoorStateHUV, DoorOptionHUV, window());
            ctx_.ui().runModal(form);
        }
        // The inner block has destroyed the form by now. A DoorOptionHUV of 0 skips the set
        // command, while any other value is sent as the character after "IN".
        ZANHUVBACKVELUE->clear();
        ListHUV1->clear();
        if (DoorOptionHUV != 0) {
            const bool accepted =
                link.Host_Command_UnitHUV(QStringLiteral("IN") + QLatin1Char(DoorOptionHUV)) == QLatin1String("OK");
            ctx_.ui().msgBox(accepted ? QStringLiteral("出卡口设置成功") : QStringLiteral("出卡口设置失败"),
                             accepted ? MsgIcon::Information : MsgIcon::Warning, QStringLiteral("出卡口设置"));
        }
    }
    CommIdleHUV = true;
    enablePoll();
}
