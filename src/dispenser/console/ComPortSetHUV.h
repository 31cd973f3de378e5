#pragma once
#include "dispenser/console/DispenserPortDialog.h"

class DispenserContext;
class HuvPage;

// "串口设定": the port dialog of the ZAN-HUV/JEX page.
class ComPortSetHUV : public DispenserPortDialog {
    Q_OBJECT
public:
    ComPortSetHUV(DispenserContext& ctx, HuvPage& page, QWidget* parent);

    // "AP" on the open port and its nine-byte reply within 3 s of the acknowledgement.
    QString CheckCom() override;

protected:
    void found() override;
    void stopPoll() override;
    bool stopsPollBeforeBox() const override { return true; }

private:
    DispenserContext& ctx_;
    HuvPage& page_;
};
