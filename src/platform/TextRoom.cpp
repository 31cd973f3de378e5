#include "platform/TextRoom.h"

#include "platform/AppWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace {

// QLineEdit's own inset of its text inside the style's contents rect, on either side.
constexpr int kInset = 2;

// The option a line edit sizes and paints itself with (its own, so a subclass's counts).
struct LineEditOption : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit* box)
    {
        QStyleOptionFrame o;
        (box->*(&LineEditOption::initStyleOption))(&o);
        return o;
    }
};

class TextFitter : public QObject {
public:
    TextFitter(QLineEdit* box, QString alphabet, int length, int least, TextFit fit, std::function<void(int)> fitted)
        : QObject(box), box_(box), alphabet_(std::move(alphabet)), length_(length), least_(least), fit_(fit),
          fitted_(std::move(fitted))
    {
        apply();
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // The style polishes the box as the box takes this event: let it, then fit what it set.
            watched->event(event);
            apply();
            return true;
        case QEvent::StyleChange:
        case QEvent::FontChange: apply(); break;
        default: break;
        }
        return false;
    }

private:
    void apply()
    {
        const int w = std::max(least_, textRoom(box_, alphabet_, length_));
        if (fit_ == TextFit::Fixed) box_->setFixedWidth(w);
        else box_->setMaximumWidth(w);
        if (fitted_) fitted_(w);
    }

    QLineEdit* box_;
    QString alphabet_;
    int length_, least_;
    TextFit fit_;
    std::function<void(int)> fitted_;
};

// The advance of the widest text of `length` characters of the alphabet in the font, rounded up.
// Layouts ask for a cell's least width often, and a console builds hundreds of boxes alike: each
// font's texts are measured once. (Fonts are equal only with the same hinting too, which makes
// the advances whole or fractional.)
int widestAdvance(const QFont& font, const QString& alphabet, int length)
{
    static QHash<std::pair<QFont, QString>, int> measured;
    const std::pair<QFont, QString> key(font, QString::number(length) + QLatin1Char('|') + alphabet);
    const auto found = measured.constFind(key);
    if (found != measured.constEnd()) return *found;
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (QChar c : alphabet) widest = std::max(widest, fm.horizontalAdvance(QString(length, c)));
    return measured[key] = int(std::ceil(widest));
}

// Polishes every line edit afresh from no text margins when the application's style changes: a
// style sets a box's margins as it polishes it and leaves them as it unpolishes it, so the new
// style would polish the box over the old one's (the consoles give no box margins of their own).
// All at once, before any widget takes the change, so each box is polished as it stands, where
// the new style has just polished it. No unpolish before: Qt's styles and GNOME's give a line edit
// the same at a second polish, and GNOME's unpolish takes back neither its margins nor its hover.
class MarginsWatcher : public QObject {
public:
    explicit MarginsWatcher(QObject* parent) : QObject(parent), style_(QApplication::style()) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::StyleChange || QApplication::style() == style_) return false;
        style_ = QApplication::style();
        for (QWidget* w : QApplication::allWidgets()) {
            auto* box = qobject_cast<QLineEdit*>(w);
            if (!box || box->style() != style_ || !box->testAttribute(Qt::WA_WState_Polished)) continue;
            box->setTextMargins(QMargins());
            style_->polish(box);
        }
        return false;
    }

private:
    QPointer<QStyle> style_;
};

}  // namespace

int textRoom(const QLineEdit* box, const QString& alphabet, int length)
{
    // The style is asked afresh each time, since a new style may have the old one's name (qt6ct's
    // wraps any other under its own) and even its address.
    const QFontMetricsF fm(box->font());
    const int text = widestAdvance(box->font(), alphabet, length) + 1;  // the cursor's pixel after the text
    const QMargins margins = box->textMargins();
    const int inside = 2 * kInset + margins.left() + margins.right();
    QStyle* style = box->style();
    QStyleOptionFrame o = LineEditOption::of(box);
    const QSize contents(text + inside, int(std::ceil(fm.height())) + 2 + margins.top() + margins.bottom());
    // The frame, as the style sizes a line edit wider than any least width it has.
    constexpr int kWide = 1000;
    const int frame = style->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(kWide, contents.height()), box).width() - kWide;
    o.rect = QRect(QPoint(0, 0), QSize(contents.width() + frame, style->sizeFromContents(QStyle::CT_LineEdit, &o, contents, box).height()));
    // A style may lay its contents out tighter than it sizes them.
    for (int tries = 0; tries < 4; ++tries) {
        const int room = style->subElementRect(QStyle::SE_LineEditContents, &o, box).width() - inside;
        if (room >= text) break;
        o.rect.setWidth(o.rect.width() + text - room);
    }
    return o.rect.width();
}

void fitToText(QLineEdit* box, const QString& alphabet, int length, int least, TextFit fit, std::function<void(int)> fitted)
{
    new TextFitter(box, alphabet, length, least, fit, std::move(fitted));
}

void keepTextMarginsWithTheStyle() { watchTheApplication<MarginsWatcher>("textMarginsWatcher"); }
