#pragma once
#include <QScrollArea>
#include <QString>

class QTabWidget;

// Adds a page to a console's tab control inside a scroll area of its own: a page taller or
// wider than the window scrolls inside it, and its rows keep their size. The tab control then
// knows the scroll area, not the page: bring a page forward with bringForward below.
void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption);

// A column of controls that scrolls up and down when the window is too short for it, so that
// the column does not hold the window taller than a small screen; its controls keep the size
// they ask for. The area is as wide as the column asks, and wider by its scroll bar only while
// the bar shows. The controls go in column().
class ScrollingColumn : public QScrollArea {
public:
    explicit ScrollingColumn(QWidget* parent);
    QWidget* column() const { return widget(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void noteBar();
    int bar_ = 0;  // the width the bar takes while it shows
};

// Brings the page that holds a control (or the page itself) to the front of every tab control
// above it, nested ones included, as clicks on their tabs would.
void bringForward(QWidget* control);
