#include "dispenser/console/DispenserDrawing.h"

#include "platform/Widgets.h"

#include <QPainter>

namespace {
constexpr int kLineThickness = 3;
}

DispenserDrawing::DispenserDrawing(const Layout& layout, QWidget* parent) : QWidget(parent), layout_(layout)
{
    setFixedSize(layout_.size);
    for (const SwitchLine& l : layout_.lines) {
        auto* w = named(new QWidget(this), l.name);
        w->setGeometry(l.x1, l.y - kLineThickness / 2, l.x2 - l.x1 + 1, kLineThickness);
        // The cards are drawn in the window-background colour over the frame's face: a role of
        // the palette, not a colour taken once, so a line follows every change of scheme.
        w->setBackgroundRole(QPalette::Base);
        w->setAutoFillBackground(true);
        w->setVisible(l.shown);
        lines_.push_back(w);
    }
}

QWidget* DispenserDrawing::line(const QString& name) const
{
    for (QWidget* w : lines_)
        if (w->objectName() == name) return w;
    return nullptr;
}

void DispenserDrawing::setLineShown(const QString& name, bool shown)
{
    if (QWidget* w = line(name)) w->setVisible(shown);
}

bool DispenserDrawing::lineShown(const QString& name) const
{
    const QWidget* w = line(name);
    return w && !w->isHidden();
}

void DispenserDrawing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const QLine& l : layout_.outline) p.drawLine(l);
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    for (const Label& l : layout_.labels) p.drawText(QRect(l.at, QSize(80, 14)), Qt::AlignLeft | Qt::AlignTop, l.text);
}
