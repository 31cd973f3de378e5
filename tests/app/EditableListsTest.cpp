#include "BothConsolesFixture.h"

#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/ScrollingPage.h"
#include "reader/contactless/MifarePage.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <functional>

namespace {

// An editable list keeps the operator's text as typed: nothing completes it and nothing typed
// becomes a row. This walks every window of both consoles the way an operator reaches them,
// each console with every model, pressing every button and label it shows, and looks at every
// editable list of the console and of each window that opens.
class EditableLists : public BothConsolesFixture {
protected:
    void SetUp() override
    {
        BothConsolesFixture::SetUp();
        ui.onEveryDialog = [this](QDialog& d) { look(d); };
    }

    void look(QWidget& window)
    {
        const QString where = window.objectName();
        windowsSeen.insert(where);
        for (QComboBox* list : window.findChildren<QComboBox*>()) {
            if (!list->isEditable()) continue;
            const QString name = where + QLatin1Char('/') + list->objectName();
            listsSeen.insert(name);
            if (list->completer()) faults.insert(name + QStringLiteral(" completes"));
            if (list->insertPolicy() != QComboBox::NoInsert) faults.insert(name + QStringLiteral(" inserts"));
        }
    }

    // Every button and label of the window an operator can reach: on its page, shown and
    // enabled once its page is brought to the front. The program's own exit is left alone.
    static std::vector<QPointer<QWidget>> pressable(QWidget& window)
    {
        std::vector<QPointer<QWidget>> out;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QLabel*>(w)) continue;
            if (w->objectName() == QLatin1String("EXITGRM") || w->objectName() == QLatin1String("Endprg")) continue;
            out.emplace_back(w);
        }
        return out;
    }
    static void press(QWidget& window, QWidget* w)
    {
        bringForward(w);
        if (!w->isVisibleTo(&window) || !w->isEnabled()) return;
        if (auto* b = qobject_cast<QPushButton*>(w)) b->click();
        else QTest::mouseClick(w, Qt::LeftButton);
    }

    // Presses every control of a console, each from a console ready for work again.
    void walk(QWidget& console, const std::function<void()>& ready)
    {
        look(console);
        for (const QPointer<QWidget>& w : pressable(console)) {
            ready();
            ui.clear();
            if (w) press(console, w);
        }
    }

    QSet<QString> windowsSeen, listsSeen, faults;
};

TEST_F(EditableLists, NoListCompletesOrTakesTypedTextAsARow)
{
    for (const char* model : {"MYZ", "NOJ", "TOQ", "VEQ", "RIJ", "PUX"}) {
        SCOPED_TRACE(model);
        walk(*main, [this, model] {
            readerOf(model);
            main->ButtonOpenFun();
            RFSectorNo = 1;  // a sector and block chosen on the MIFARE page
            RFBlockNo = 2;
        });
    }
    // Each dispenser page with its port set, as its own port dialog sets it.
    walk(*dispensers, [this] {
        dispenserPortSet(dispensers->huvPage->ComSetHUV, QStringLiteral("COM2"));
        dispenserPortSet(dispensers->gwoPage->ComSetGWO, QStringLiteral("COM3"));
    });

    EXPECT_TRUE(faults.isEmpty()) << QStringList(faults.begin(), faults.end()).join(QLatin1Char('\n')).toStdString();
    // The walk reached the windows that hold lists, and the lists in them.
    for (const char* window : {"ReaderMain", "Comportset", "CPUCARD", "SimCard", "RFVELUEOP", "Fakamain", "ComPortSetHUV",
                               "ComPortSetGWO"})
        EXPECT_TRUE(windowsSeen.contains(QLatin1String(window))) << window;
    for (const char* list : {"ReaderMain/IC24XXCOMB", "ReaderMain/CmdText", "Comportset/PortCombo", "Comportset/BaudCombo",
                             "CPUCARD/CmdText", "SimCard/CmdText", "SimCard/SimNo1", "RFVELUEOP/Combo2", "Fakamain/ZANHUVFcAdd",
                             "Fakamain/cmbBautHUV", "Fakamain/cmbAddressGWO", "Fakamain/cmbBautGWO", "ComPortSetHUV/PortCombo",
                             "ComPortSetHUV/StopbitCombo", "ComPortSetGWO/PortCombo", "ComPortSetGWO/BaudCombo"})
        EXPECT_TRUE(listsSeen.contains(QLatin1String(list))) << list;
}

}  // namespace
