#include "platform/TypedList.h"

#include "platform/Widgets.h"

#include <QComboBox>

QComboBox* typedList(QWidget* parent, const QString& name, const QStringList& rows, const QString& text)
{
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(true);
    // The line edit comes with a completer that fills in a row while the operator types and,
    // ignoring case, hands over the row's spelling when the edit ends.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(rows);
    list->setEditText(text);
    return list;
}
