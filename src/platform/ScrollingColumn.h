#pragma once
#include <QScrollArea>

// A column of controls that scrolls up and down when the window is too short for it, so that
// the column does not hold the window taller than a small screen; its controls keep the size
// they ask for. The area is as wide as the column asks, and wider by its scroll bar only while
// the bar shows. The controls go in column().
class ScrollingColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollingColumn(QWidget* parent);
    QWidget* column() const { return widget(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void noteBar();
    int bar_ = 0;  // the width the bar takes while it shows
};
