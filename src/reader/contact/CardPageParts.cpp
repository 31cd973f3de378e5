/*
 * Supplies the widgets and command rows from which the memory-card pages are assembled. A page
 * makes its boxes and lists here, describes each command with cardCommand, and may pass the result
 * through readingGrid or writingGrid before storing it for RunCardCommand.
 */
#include "reader/contact/CardPageParts.h"

#include "platform/TextRoom.h"
#include "platform/TypedList.h"
#include "platform/Widgets.h"
#include "reader/link/HexKeyFilter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

const QString kNoCard = QStringLiteral("读卡器中无卡");
const QString kNotAtIc = QStringLiteral("卡不在IC卡操作位置上");
const QString kNotAllowed = QStringLiteral("卡不在允许操作的位置上");

QLineEdit* cardHexBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = named(new QLineEdit(text, parent), name);
    b->setMaxLength(2);
    HexKeyFilter::install(b);
    // The width is fitted to two characters of the same alphabet that the key filter uses.
    fitToText(b, HexKeyFilter::alphabet(HexKeyFilter::Hex), 2, 36);
    return b;
}

QLabel* cardLabel(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

QComboBox* cardList(QWidget* parent, const QString& name, const QStringList& rows)
{
    // value(0) yields an empty string for an empty row list, where indexing would be out of range.
    return typedList(parent, name, rows, rows.value(0));
}

QStringList rowTexts(const CodeRows& rows)
{
    QStringList t;
    for (const auto& r : rows) t << r.first;
    return t;
}

std::vector<CardOutcome> cardOutcomes(const char* yes, const char* no, const QString& w)
{
    return {{'Y', QString::fromUtf8(yes)}, {'N', QString::fromUtf8(no)}, {'E', kNoCard}, {'W', w}};
}

CardCommand cardCommand(uint8_t cls, uint8_t op, const char* title, std::vector<CardParam> params,
                        std::vector<CardOutcome> outcomes, int statusAt)
{
    CardCommand c;
    c.title = QString::fromUtf8(title);
    c.cls = cls;
    c.op = op;
    c.params = std::move(params);
    c.outcomes = std::move(outcomes);
    c.statusAt = statusAt;
    return c;
}

// The command is taken by value, so a row passed as a named object stays unchanged and only the
// returned copy reads into the grid.
CardCommand readingGrid(CardCommand c, int dataAt)
{
    c.grid = CardCommand::Grid::ReadInto;
    c.dataAt = dataAt;
    return c;
}

// The box only sets how many cells are sent. A card that also expects the length in its frame
// needs the same box among the parameters.
CardCommand writingGrid(CardCommand c, QLineEdit* lengthBox)
{
    c.grid = CardCommand::Grid::WriteFrom;
    c.lengthBox = lengthBox;
    return c;
}
