#include "platform/TwoRowTabs.h"

#include "platform/ClickBehaviour.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TwoRowTabs::TwoRowTabs(int perRow, QWidget* parent)
    : QWidget(parent), perRow_(perRow), group_(new QButtonGroup(this)), stack_(new QStackedWidget(this)),
      tabArea_(new QWidget(this))
{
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
    static_cast<QGridLayout*>(tabArea_->layout())->addWidget(b, index / perRow_, index % perRow_);
    stack_->addWidget(page);
    if (index == 0) b->setChecked(true);
    fitToCurrentPage();
    return index;
}

int TwoRowTabs::currentIndex() const { return stack_->currentIndex(); }

void TwoRowTabs::setCurrentIndex(int index)
{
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
        const auto policy = i == stack_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack_->widget(i)->setSizePolicy(policy, policy);
    }
    stack_->updateGeometry();
}

QWidget* TwoRowTabs::page(int index) const { return stack_->widget(index); }

QString TwoRowTabs::tabText(int index) const { return tabs_.at(size_t(index))->text(); }
