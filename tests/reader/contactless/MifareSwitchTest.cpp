#include "reader/console/StatusSimFixture.h"
#include "reader/contactless/MifarePage.h"
#include "support/FitCheck.h"
#include "support/Typing.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <functional>

namespace {

// How the operator (or the console) switches the card type.
enum class Route { Click, Keyboard, Action, Detection };
const char* routeName(Route r)
{
    switch (r) {
    case Route::Click: return "click";
    case Route::Keyboard: return "keyboard";
    case Route::Action: return "accessible action";
    case Route::Detection: return "card-type detection";
    }
    return "";
}

// Per type: sector options and block options offered after a switch to it.
struct TypeShape {
    int sectors, blocks;
    const char* detected;  // the card-type pair the reader answers for such a card
};
const TypeShape kShapes[] = {{16, 4, "00"}, {40, 16, "01"}, {16, 0, "02"}};

// Where the operator stood before the switch: a type, a sector (page) and perhaps a block.
struct Start {
    int type, sector, block;  // block -1: none
};

class MifareSwitch : public CommonCommandsFixture {
protected:
    MifarePage& page() { return *main->mifarePage; }
    static bool ownEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

    // The operator scrolls the option into view and clicks its round mark (a stretched option
    // takes clicks on its mark and caption only).
    static void clickOn(QWidget* w)
    {
        if (QScrollArea* area = scrollAreaHolding(w)) area->ensureWidgetVisible(w);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    }

    void standAt(const Start& s)
    {
        clickOn(page().RFCARDTYPEOption[size_t(s.type)]);
        clickOn(page().Option1[size_t(s.sector)]);
        if (s.block >= 0) clickOn(page().lockNumberCmd[size_t(s.block)]);
        // The key typed key by key from the first box on; each full box hands the focus on.
        page().p[0]->setFocus(Qt::MouseFocusReason);
        for (QChar c : QStringLiteral("123456789abc")) typeKeys(QApplication::focusWidget(), c);
    }

    void switchTo(int type, Route route, const QString& model)
    {
        QRadioButton* target = page().RFCARDTYPEOption[size_t(type)];
        switch (route) {
        case Route::Click: clickOn(target); break;
        case Route::Keyboard: {
            // The arrows walk the set from the option chosen, choosing each option on the way.
            int at = 0;
            while (!page().RFCARDTYPEOption[size_t(at)]->isChecked()) ++at;
            page().RFCARDTYPEOption[size_t(at)]->setFocus(Qt::TabFocusReason);
            for (; at != type; at += at < type ? 1 : -1)
                QTest::keyClick(QApplication::focusWidget(), at < type ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case Route::Action: {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(target);
            ASSERT_TRUE(a && a->actionInterface());
            a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            break;
        }
        case Route::Detection:
            card().cardType = kShapes[type].detected;
            ui.clear();
            main->IRCARDTYPE->click();
            EXPECT_EQ(ui.boxes.size(), 1u) << model.toStdString();
            break;
        }
    }
};

// Every switch of the card type from a chosen sector, by every road the console offers: the
// typed key, the key caption and the sector text stay; the new type offers its own sectors
// and blocks, none chosen.
TEST_F(MifareSwitch, KeepsTheKeyAndOffersOnlyTheNewTypesOptions)
{
    const Start starts[] = {{0, 5, 2}, {1, 5, 3}, {1, 35, 9}, {1, 33, -1}, {2, 7, -1}};
    const Route routes[] = {Route::Click, Route::Keyboard, Route::Action, Route::Detection};
    const QString models[] = {QStringLiteral("RIJ"), QStringLiteral("TOQ")};
    int detections = 0;
    for (const Start& s : starts)
        for (int to = 0; to < 3; ++to) {
            if (to == s.type) continue;
            for (Route route : routes) {
                const QString model = models[route == Route::Detection ? detections++ % 2 : 0];
                SCOPED_TRACE(testing::Message() << "type " << s.type << " sector " << s.sector << " block " << s.block
                                                << " to " << to << " by " << routeName(route) << " on " << model.toStdString());
                if (main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
                useModel(model);
                ASSERT_TRUE(showForTyping(page().p[0]));
                standAt(s);
                ASSERT_EQ(RFSectorNo, s.sector);
                ASSERT_EQ(RFBlockNo, s.block < 0 ? 100 : s.block);

                ASSERT_NO_FATAL_FAILURE(switchTo(to, route, model));

                EXPECT_TRUE(page().RFCARDTYPEOption[size_t(to)]->isChecked());
                QString key;
                for (HexByteCell* box : page().p) key += box->text();
                EXPECT_EQ(key, QStringLiteral("123456789ABC"));
                EXPECT_EQ(page().Labelpass->text(), QStringLiteral("%1 扇区密码").arg(s.sector));
                EXPECT_EQ(page().Text1_0->text(), QStringLiteral("%1 扇区").arg(s.sector));
                EXPECT_EQ(RFSectorNo, 100);
                EXPECT_EQ(RFBlockNo, 100);
                for (int i = 0; i < 40; ++i) {
                    EXPECT_EQ(ownEnabled(page().Option1[size_t(i)]), i < kShapes[to].sectors) << "sector " << i;
                    EXPECT_FALSE(page().Option1[size_t(i)]->isChecked()) << "sector " << i;
                }
                for (int i = 0; i < 16; ++i) {
                    EXPECT_EQ(ownEnabled(page().lockNumberCmd[size_t(i)]), i < kShapes[to].blocks) << "block " << i;
                    EXPECT_FALSE(page().lockNumberCmd[size_t(i)]->isChecked()) << "block " << i;
                }
            }
        }
}

}  // namespace
