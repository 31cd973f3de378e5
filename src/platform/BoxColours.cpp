#include "platform/BoxColours.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const char* const kRoleProperty = "boxBackgroundRole";
const char* const kTextProperty = "fixedTextColour";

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

void apply(QWidget* w)
{
    // The colours the widget would have without ours: its parent's, or the application's.
    const QPalette natural = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    // Only the roles set here. A desktop may hand every widget a whole palette of its own, one by
    // one in no set order: kept from it, the other roles would stay set on the widget, and one
    // served before its parent would keep what it took from the parent's palette of the scheme
    // before, since the parent's own change could no longer reach it.
    QPalette p;
    const QVariant role = w->property(kRoleProperty);
    const QColor fixed = w->property(kTextProperty).value<QColor>();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (role.isValid()) {
            const auto background = QPalette::ColorRole(role.toInt());
            p.setColor(group, QPalette::Base, natural.color(group, background));
            p.setColor(group, QPalette::Text, boxText(natural, group, background));
        } else if (fixed.isValid()) {
            p.setColor(group, w->foregroundRole(), textShadeOn(fixed, natural.color(group, w->backgroundRole())));
        }
    }
    w->setPalette(p);
}

// Takes the colours anew from the desktop's palette when it changes.
class Follower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new scheme reaches a widget as a change of its palette: from its parent, or given to the
        // widget itself.
        if (event->type() == QEvent::PaletteChange && !applying_) {
            applying_ = true;
            apply(static_cast<QWidget*>(watched));
            applying_ = false;
        }
        return false;
    }

private:
    bool applying_ = false;
};

void follow(QWidget* w, const char* property, const QVariant& value)
{
    if (!w->property(kRoleProperty).isValid() && !w->property(kTextProperty).isValid()) w->installEventFilter(new Follower(w));
    w->setProperty(property, value);
    apply(w);
}

}  // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor boxText(const QPalette& scheme, QPalette::ColorGroup group, QPalette::ColorRole background)
{
    const QColor back = scheme.color(group, background);
    QColor text = scheme.color(group, QPalette::Text);
    const QColor paired = scheme.color(group, textRoleOn(background));
    if (contrast(paired, back) > contrast(text, back)) text = paired;
    // Short of that, the nearest colour on the way to black or white (whichever stands out more)
    // that does: a disabled box keeps a dimmer text, as a disabled box should.
    const double least = group == QPalette::Disabled ? 3.0 : 4.5;
    const QColor far = contrast(Qt::black, back) >= contrast(Qt::white, back) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor from = text;
    for (int step = 1; step <= 20 && contrast(text, back) < least; ++step) text = mixed(from, far, step / 20.0);
    return text;
}

QColor textShadeOn(const QColor& colour, const QColor& background)
{
    if (contrast(colour, background) >= 3.0) return colour;
    float hue, saturation, lightness;
    colour.getHslF(&hue, &saturation, &lightness);
    // Outwards from the colour's own lightness, a 255th at a time both ways; by the 255th step
    // both ends, black and white, have been tried, and one of them reaches 4.5 on any background.
    for (int step = 1;; ++step) {
        for (const float to : {lightness - step / 255.f, lightness + step / 255.f}) {
            const QColor shade(QColor::fromHslF(hue, saturation, std::clamp(to, 0.f, 1.f)).rgb());
            if (contrast(shade, background) >= 4.5) return shade;
        }
    }
}

void colourBox(QWidget* box, QPalette::ColorRole background) { follow(box, kRoleProperty, int(background)); }

void colourText(QWidget* label, const QColor& colour) { follow(label, kTextProperty, colour); }
