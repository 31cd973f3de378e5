#pragma once
#include <QWidget>
#include <vector>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

// A tab control whose tabs stand in rows (five to a row by default) over a stack of pages.
// A page can be selected from code, and the whole control enabled or disabled.
class TwoRowTabs : public QWidget {
    Q_OBJECT
public:
    explicit TwoRowTabs(int perRow = 5, QWidget* parent = nullptr);
    // Adds a page with its caption; returns its index.
    int addPage(QWidget* page, const QString& caption);
    int count() const { return int(tabs_.size()); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* page(int index) const;
    QToolButton* tab(int index) const { return tabs_.at(size_t(index)); }
    QString tabText(int index) const;

signals:
    void currentChanged(int index);

private:
    void fitToCurrentPage();
    int perRow_;
    std::vector<QToolButton*> tabs_;
    QButtonGroup* group_;
    QStackedWidget* stack_;
    QWidget* tabArea_;
};
