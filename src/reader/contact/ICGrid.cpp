#include "reader/contact/ICGrid.h"

#include "platform/Widgets.h"
#include "reader/contact/CardEngine.h"
#include "reader/link/HexByteCell.h"
#include "reader/link/ReaderFrame.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

std::vector<uint8_t> ICReadData;

ICGrid::ICGrid(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ICframeComm = named(new QGroupBox(this), QStringLiteral("ICframeComm(9)"));
    outer->addWidget(ICframeComm);
    auto* g = new QGridLayout(ICframeComm);
    g->setSpacing(2);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    const int cellWidth = QFontMetrics(mono).horizontalAdvance(QStringLiteral("WW")) + 10;
    // One heading over the columns, its "00" to "0F" each as wide as the cells below it.
    std::array<QLabel*, 16> headings{};
    columnHeading = named(new QLabel(ICframeComm), QStringLiteral("ICLabel110(43)"));
    auto* columns = new QHBoxLayout(columnHeading);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(g->spacing());
    for (int c = 0; c < 16; ++c) {
        auto* l = new QLabel(hexByte(uint8_t(c)), columnHeading);
        l->setFont(mono);
        l->setAlignment(Qt::AlignCenter);
        columns->addWidget(l);
        headings[size_t(c)] = l;
    }
    // A label's own size knows nothing of the labels in it: its row is as tall as they need.
    columnHeading->setMinimumHeight(columns->minimumSize().height());
    g->addWidget(columnHeading, 0, 1, 1, 16);
    for (int r = 0; r < 8; ++r) {
        rowHeadings[size_t(r)] = named(new QLabel(hexByte(uint8_t(r)), ICframeComm), indexed(QStringLiteral("ICLabel110"), 22 + r));
        rowHeadings[size_t(r)]->setFont(mono);
        g->addWidget(rowHeadings[size_t(r)], r + 1, 0);
    }
    for (int i = 0; i < kGridCells; ++i) {
        auto* cell = named(new HexByteCell(ICframeComm), indexed(QStringLiteral("ICText"), i));
        cell->setMaxLength(2);  // the grid's cells admit two characters, unlike the MIFARE cells
        cell->setFont(mono);
        cell->setAlignment(Qt::AlignCenter);
        // The first row's cells take their column's heading along.
        QLabel* heading = i < 16 ? headings[size_t(i)] : nullptr;
        cell->fitWidth(cellWidth, TextFit::Fixed, [heading](int w) {
            if (heading) heading->setFixedWidth(w);
        });
        ICText[size_t(i)] = cell;
        g->addWidget(cell, i / 16 + 1, i % 16 + 1);
    }
    g->setColumnStretch(17, 1);  // the grid keeps to the left, next to its row headings
    // Next of the last cell is the first, previous of the first the last.
    for (int i = 0; i < kGridCells; ++i)
        ICText[size_t(i)]->setNeighbours(ICText[size_t((i + 1) % kGridCells)],
                                         ICText[size_t((i + kGridCells - 1) % kGridCells)]);
}

void ICGrid::clear()
{
    ++draws_;
    for (auto* c : ICText) c->clear();
}

bool ICGrid::fill(const std::vector<uint8_t>& bytes)
{
    ++draws_;
    const size_t shown = std::min(bytes.size(), size_t(kGridCells));
    for (size_t i = 0; i < shown; ++i) ICText[i]->setText(hexByte(bytes[i]));
    return bytes.size() <= size_t(kGridCells);
}

bool ICGrid::cellsFilled(int n) const
{
    for (int i = 0; i < n; ++i) {
        if (i >= kGridCells) throw CardDataError{};
        if (ICText[size_t(i)]->text().size() != 2) return false;
    }
    return true;
}

uint8_t ICGrid::cellByte(int i) const
{
    if (i < 0 || i >= kGridCells) throw CardDataError{};
    return hexTextByte(ICText[size_t(i)]->text());
}
