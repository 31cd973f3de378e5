#pragma once
#include <QWidget>

class DispenserContext;

// The "ZAN-GWO/LYF" page of the dispenser console.
class GwoPage : public QWidget {
    Q_OBJECT
public:
    GwoPage(DispenserContext& ctx, QWidget* parent);

    // The window's load: what it sets on this page.
    void load();
    // The close-port behaviour of CloseComGWO (also run by the exit button).
    void CloseComGWO();
    // Closes MSCommGWO when the window closes; errors are ignored.
    void closePortQuietly();

private:
    DispenserContext& ctx_;
};
