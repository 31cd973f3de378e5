/*
 * Builds a page of titled frames stacked from top to bottom, with the buttons of a frame side by
 * side. Two local helpers create each widget, name it and place it in its layout; no signal is
 * connected here.
 */
#include "reader/commands/ExtraFunctionsPage.h"

#include "platform/Widgets.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

ExtraFunctionsPage::ExtraFunctionsPage(ReaderContext&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExtraFunctionsPage"));
    auto* v = new QVBoxLayout(this);
    auto frame = [&](const char* name, const char* caption) {
        auto* f = named(new QGroupBox(QString::fromUtf8(caption), this), QLatin1String(name));
        // Given the box as parent, the layout installs itself there; button() relies on that, as
        // f->layout() would otherwise be null.
        new QHBoxLayout(f);
        v->addWidget(f);
        return f;
    };
    auto button = [](QGroupBox* f, const char* name, const char* caption) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption), f), QLatin1String(name));
        f->layout()->addWidget(b);
        return b;
    };
    OTHERFRAME1 = frame("OTHERFRAME1", "序列号操作");
    TypeMYZReadsn = button(OTHERFRAME1, "TypeMYZReadsn", "读卡机序列号");
    OTHERFRAME2 = frame("OTHERFRAME2", "指示灯操作");
    IRLEDCMD1 = button(OTHERFRAME2, "IRLEDCMD1", "亮灭指示灯");
    IRLEDCMD2 = button(OTHERFRAME2, "IRLEDCMD2", "闪烁指示灯");
    OTHERFRAME3 = frame("OTHERFRAME3", "指示灯操作(第二指示灯板)");
    IRLEDCMD3 = button(OTHERFRAME3, "IRLEDCMD3", "亮灭指示灯");
    IRLEDCMD4 = button(OTHERFRAME3, "IRLEDCMD4", "闪烁指示灯");
    OTHERFRAME4 = frame("OTHERFRAME4", "EEPROM操作");
    // Hidden and without buttons, yet the member still points to a real widget.
    OTHERFRAME4->setVisible(false);
    v->addStretch(1);
}
