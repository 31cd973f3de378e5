#pragma once
#include "reader/contact/CardEngine.h"

#include <QObject>
#include <QPushButton>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Building blocks shared by the memory-card pages of SSTab2.

extern const QString kNoCard;      // 'E' of every command
extern const QString kNotAtIc;     // 'W' of most commands
extern const QString kNotAllowed;  // 'W' of the changes and a few reads

// An entry box of a family page: at most two characters, keys through HexKeyFilter.
QLineEdit* cardHexBox(QWidget* parent, const QString& name, const QString& text);
QLabel* cardLabel(QWidget* parent, const QString& name, const QString& caption);
// An editable list holding these rows, the first one shown.
QComboBox* cardList(QWidget* parent, const QString& name, const QStringList& rows);

// A button whose click runs the page's handler.
template <class Page>
QPushButton* cardButton(Page* page, QWidget* parent, const char* name, const char* caption, void (Page::*handler)())
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    QObject::connect(b, &QPushButton::clicked, page, [page, handler] { (page->*handler)(); });
    return b;
}

// A code table: the texts a list offers, in order, and the byte each stands for.
using CodeRows = std::vector<std::pair<QString, uint8_t>>;
QStringList rowTexts(const CodeRows& rows);

// 'Y', 'N', 'E' and 'W' in the words of one command.
std::vector<CardOutcome> cardOutcomes(const char* yes, const char* no, const QString& w = kNotAtIc);

// One command row; the grid, hooks and odd boxes are set on the result where a command has them.
CardCommand cardCommand(uint8_t cls, uint8_t op, const char* title, std::vector<CardParam> params,
                        std::vector<CardOutcome> outcomes, int statusAt = 2);
// The same row reading its data into the grid from reply offset dataAt.
CardCommand readingGrid(CardCommand c, int dataAt);
// The same row sending cells 0 to n-1 after its parameters, n from the length box.
CardCommand writingGrid(CardCommand c, QLineEdit* lengthBox);
