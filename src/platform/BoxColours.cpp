#include "platform/BoxColours.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const char* const kRoleProperty = "boxBackgroundRole";

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mixed(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The text colour the palette pairs with a background colour.
QPalette::ColorRole textRoleOn(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Highlight: return QPalette::HighlightedText;
    case QPalette::HighlightedText: return QPalette::Highlight;
    case QPalette::Window: return QPalette::WindowText;
    case QPalette::ToolTipBase: return QPalette::ToolTipText;
    case QPalette::Button:
    case QPalette::Light:
    case QPalette::Midlight:
    case QPalette::Mid:
    case QPalette::Dark:
    case QPalette::Shadow: return QPalette::ButtonText;
    default: return QPalette::Text;
    }
}

void apply(QWidget* box)
{
    const auto role = QPalette::ColorRole(box->property(kRoleProperty).toInt());
    // The colours the box would have without ours: its parent's, or the application's.
    const QPalette natural = box->parentWidget() ? box->parentWidget()->palette() : QPalette();
    QPalette p = box->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor back = natural.color(group, role);
        QColor text = natural.color(group, QPalette::Text);
        const QColor paired = natural.color(group, textRoleOn(role));
        if (contrast(paired, back) > contrast(text, back)) text = paired;
        // Short of that, the nearest colour on the way to black or white (whichever stands out
        // more) that does: a disabled box keeps a dimmer text, as a disabled box should.
        const double least = group == QPalette::Disabled ? 3.0 : 4.5;
        const QColor far = contrast(Qt::black, back) >= contrast(Qt::white, back) ? QColor(Qt::black) : QColor(Qt::white);
        const QColor from = text;
        for (int step = 1; step <= 20 && contrast(text, back) < least; ++step) text = mixed(from, far, step / 20.0);
        p.setColor(group, QPalette::Base, back);
        p.setColor(group, QPalette::Text, text);
    }
    box->setPalette(p);
}

// Takes the colours anew from the desktop's palette when it changes.
class Follower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::ApplicationPaletteChange ||
            (event->type() == QEvent::PaletteChange && !applying_)) {
            applying_ = true;
            apply(static_cast<QWidget*>(watched));
            applying_ = false;
        }
        return false;
    }

private:
    bool applying_ = false;
};

}  // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void colourBox(QWidget* box, QPalette::ColorRole background)
{
    if (!box->property(kRoleProperty).isValid()) box->installEventFilter(new Follower(box));
    box->setProperty(kRoleProperty, int(background));
    apply(box);
}
