#pragma once
#include <QLine>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

// The picture of a dispenser in its frame "发卡机": a fixed outline with its labels, and short
// horizontal lines (cards in the stack and in the path) that the status decode shows or hides.
// Each switchable line is a child widget named as the system names it, so its shown state is
// the widget's own.
class DispenserDrawing : public QWidget {
    Q_OBJECT
public:
    struct Label {
        QPoint at;  // top left of the text
        QString text;
    };
    struct SwitchLine {
        QString name;
        int x1, x2, y;
        bool shown;  // at start
    };
    struct Layout {
        QSize size;
        std::vector<QLine> outline;
        std::vector<Label> labels;
        std::vector<SwitchLine> lines;
    };

    DispenserDrawing(const Layout& layout, QWidget* parent);

    QWidget* line(const QString& name) const;
    void setLineShown(const QString& name, bool shown);
    bool lineShown(const QString& name) const;
    // Positions are pixels from the drawing's top left corner.
    const Layout& layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Layout layout_;
    std::vector<QWidget*> lines_;
};
