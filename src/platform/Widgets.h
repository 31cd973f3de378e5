#pragma once
#include <QString>
#include <QWidget>

// Gives a control the name the system knows it by; arrays are named "Name(i)".
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

inline QString indexed(const QString& name, int i) { return name + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); }
