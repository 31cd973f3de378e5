#pragma once
#include <QWidget>

class DispenserContext;

// The "ZAN-HUV/JEX" page of the dispenser console.
class HuvPage : public QWidget {
    Q_OBJECT
public:
    HuvPage(DispenserContext& ctx, QWidget* parent);

    // The window's load: what it sets on this page.
    void load();
    // The close-port behaviour of CloseComHUV (also run by the exit button).
    void onCloseComHUVClicked();
    // Closes MSCommHUV when the window closes; errors are ignored.
    void closePortQuietly();

private:
    DispenserContext& ctx_;
};
