/*
 * Shows one page of a stack at a time under a grid of checkable buttons. A page has the same index
 * in the stack, the button group and the list of tabs, so pages are only appended. Clicks and
 * callers change pages through setCurrentIndex(), which keeps stack, button and size in step
 * before it emits currentChanged.
 */
#include "platform/TwoRowTabs.h"

#include "platform/ClickBehaviour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QGridLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tab area and its buttons are plain Qt classes, so the accessibility factory recognises them
// by this object name.
const char* const kTabArea = "twoRowTabArea";

// Assistive technology reads the tabs as the tabs of a tab control, the current one selected,
// as it reads a one-row tab bar's, rather than as tick boxes; pressing one brings its page.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(QToolButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? tab()->text() : QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return tab()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        // A click, not setChecked(), which would mark the tab without bringing its page.
        if (action == pressAction() && tab()->isEnabled()) tab()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QToolButton* tab() const { return static_cast<QToolButton*>(widget()); }
};

// Qt asks with the object's class name, then with those of its base classes; null leaves the
// object to other factories.
QAccessibleInterface* tabsAccessible(const QString& className, QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    if (className == QLatin1String("QWidget") && w->objectName() == QLatin1String(kTabArea))
        return new QAccessibleWidget(w, QAccessible::PageTabList);
    if (className == QLatin1String("QToolButton") && w->parentWidget() && w->parentWidget()->objectName() == QLatin1String(kTabArea))
        return new TabAccessible(static_cast<QToolButton*>(w));
    return nullptr;
}

}  // namespace

TwoRowTabs::TwoRowTabs(int perRow, QWidget* parent)
    : QWidget(parent), perRow_(perRow), group_(new QButtonGroup(this)), stack_(new QStackedWidget(this)),
      tabArea_(new QWidget(this))
{
    // The factory serves the whole application, so the static installs it once, however many of
    // these controls are made.
    static const bool readAsTabs = (QAccessible::installFactory(tabsAccessible), true);
    Q_UNUSED(readAsTabs);
    tabArea_->setObjectName(QLatin1String(kTabArea));
    group_->setExclusive(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* grid = new QGridLayout(tabArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    v->addWidget(tabArea_);
    v->addWidget(stack_, 1);
    stack_->setFrameShape(QFrame::StyledPanel);
}

int TwoRowTabs::addPage(QWidget* page, const QString& caption)
{
    const int index = int(tabs_.size());
    auto* b = new QToolButton(tabArea_);
    b->setText(caption);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group_->addButton(b, index);
    tabs_.push_back(b);
    // A tab chosen by a click, the keyboard or an accessible action brings its page.
    onClickBehaviour(b, this, [this, index] { setCurrentIndex(index); });
    // In the exclusive group a change toggles two buttons, the one left and the one chosen, and
    // each reports its new state.
    connect(b, &QToolButton::toggled, this, [b] {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(b, changed);
        QAccessible::updateAccessibility(&event);
    });
    // With 5 tabs to a row, index 7 goes to row 1, column 2. perRow_ must not be 0.
    static_cast<QGridLayout*>(tabArea_->layout())->addWidget(b, index / perRow_, index % perRow_);
    stack_->addWidget(page);
    // The stack makes its first page current by itself, so only the button is left to check;
    // currentChanged is not emitted for it.
    if (index == 0) b->setChecked(true);
    // Also run for later pages, so that a new hidden page does not enlarge the control.
    fitToCurrentPage();
    return index;
}

int TwoRowTabs::currentIndex() const { return stack_->currentIndex(); }

void TwoRowTabs::setCurrentIndex(int index)
{
    // Leaving when the page is already current also ends the call that comes back from checking
    // the button below.
    if (index < 0 || index >= count() || index == stack_->currentIndex()) return;
    stack_->setCurrentIndex(index);
    tabs_[size_t(index)]->setChecked(true);  // comes back here and finds its page current
    fitToCurrentPage();
    emit currentChanged(index);
}

void TwoRowTabs::fitToCurrentPage()
{
    // The control asks for the room its current page needs, not the room of its largest page.
    for (int i = 0; i < stack_->count(); ++i) {
        // The stack's layout counts the size hint of an Ignored page as zero. This replaces
        // whatever size policy a page had of its own.
        const auto policy = i == stack_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack_->widget(i)->setSizePolicy(policy, policy);
    }
    stack_->updateGeometry();
}

// Null for an index outside the stack.
QWidget* TwoRowTabs::page(int index) const { return stack_->widget(index); }

QString TwoRowTabs::tabText(int index) const { return tabs_.at(size_t(index))->text(); }
