#pragma once
#include "dispenser/console/DispenserPortDialog.h"

class DispenserContext;
class GwoPage;

// "串口设置": the port dialog of the ZAN-GWO/LYF page.
class ComPortSetGWO : public DispenserPortDialog {
    Q_OBJECT
public:
    ComPortSetGWO(DispenserContext& ctx, GwoPage& page, QWidget* parent);

    // The page's silent status query at the address chosen on the page: "OK" or "ERROR".
    QString CheckCom() override;

protected:
    void found() override;
    void stopPoll() override;
    // A poll left running would fire during the box and fail on the closed port.
    bool stopsPollBeforeBox() const override { return true; }

private:
    GwoPage& page_;
};
