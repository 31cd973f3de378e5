#include "app/BothConsolesFixture.h"
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/console/DispenserMonitorPage.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/BoxColours.h"
#include "reader/console/MonitorPage.h"
#include "reader/contactless/MifarePage.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// A colour scheme of qt6ct, the colour chooser of Qt programs outside KDE, as it gives it to
// them: per colour group, the colours of the palette's roles in their order.
std::optional<QPalette> qt6ctScheme(const std::string& name)
{
    const QString path = QStringLiteral("/usr/share/qt6ct/colors/%1.conf").arg(QString::fromStdString(name));
    if (!QFile::exists(path)) return std::nullopt;
    QSettings file(path, QSettings::IniFormat);
    QPalette p;
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active_colors", QPalette::Active}, {"inactive_colors", QPalette::Inactive}, {"disabled_colors", QPalette::Disabled}};
    for (const auto& [key, group] : groups) {
        const QStringList colours = file.value(QStringLiteral("ColorScheme/") + QLatin1String(key)).toStringList();
        for (int role = 0; role < std::min<int>(colours.size(), QPalette::NColorRoles); ++role)
            p.setColor(group, QPalette::ColorRole(role), QColor(colours.at(role).trimmed()));
    }
    return p;
}

// What a widget draws, read off its pixels inside its frame: the colour most of them have (the
// background) and, of the others, the one that stands out most from it.
struct Drawn {
    std::map<QRgb, int> counts;
    QColor background, text;
    double contrast = 0;
    // Whether some pixel has the colour: a text's own colour where a glyph covers a whole pixel.
    bool shows(const QColor& c) const { return counts.count(c.rgb()) > 0; }
};

Drawn drawn(QWidget* w, int inset)
{
    const QImage image = w->grab().toImage();
    Drawn d;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x) ++d.counts[image.pixel(x, y) | 0xff000000u];
    if (d.counts.empty()) return d;
    d.background = QColor(std::max_element(d.counts.begin(), d.counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    for (const auto& [rgb, n] : d.counts) {
        const double c = contrast(QColor(rgb), d.background);
        if (c > d.contrast) {
            d.contrast = c;
            d.text = QColor(rgb);
        }
    }
    return d;
}

const QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
const char* const kSchemes[] = {"fusion", "darker", "airy", "dusk"};

}  // namespace

// The palettes the colours are checked against: Qt's own (Fusion's), and three schemes of
// qt6ct: a dark one, a light one with a dark highlighted-text colour, and a mid-grey one on
// which pure red does not stand out at all.
QPalette schemeNamed(const std::string& name)
{
    if (name != "fusion") {
        const std::optional<QPalette> p = qt6ctScheme(name);
        EXPECT_TRUE(p) << name << ": qt6ct's schemes are not installed";
        return p.value_or(QPalette());
    }
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A box's text in each scheme, active, inactive and disabled: on the highlighted-text colour (a
// ticked count box, a cleared key box) and on Mid (an unticked count box). Where the text colour
// does not read (darker, airy) the highlight colour does; where it reads better than the
// highlight colour (fusion, dusk) it stays; short of 4.5 (3 disabled) the better one moves
// towards black or white.
TEST(BoxColourRule, BoxTextInEachScheme)
{
    struct Row {
        const char* scheme;
        QPalette::ColorRole background;
        const char* active;
        const char* inactive;
        const char* disabled;
    };
    const Row rows[] = {
        {"fusion", QPalette::HighlightedText, "#000000", "#000000", "#919191"},
        {"fusion", QPalette::Mid, "#000000", "#000000", "#5f5f5f"},
        {"darker", QPalette::HighlightedText, "#12608a", "#12608a", "#0b3a53"},
        {"darker", QPalette::Mid, "#ffffff", "#ffffff", "#999999"},
        {"airy", QPalette::HighlightedText, "#0986d3", "#47a4de", "#043654"},
        {"airy", QPalette::Mid, "#000000", "#323232", "#808080"},
        {"dusk", QPalette::HighlightedText, "#000000", "#000000", "#7f7f7f"},
        {"dusk", QPalette::Mid, "#000000", "#000000", "#5f5f5f"},
    };
    for (const Row& r : rows) {
        const QPalette scheme = schemeNamed(r.scheme);
        const char* const want[] = {r.active, r.inactive, r.disabled};
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(boxText(scheme, kGroups[g], r.background).name().toStdString(), want[g])
                << r.scheme << " role " << r.background << " group " << kGroups[g];
    }
}

// A grey text on white at the thresholds: at 4.5 (3 disabled) it keeps its colour, just short
// of it it takes the first step towards black.
TEST(BoxColourRule, BoxTextAtTheThresholds)
{
    struct Row {
        const char* text;
        QPalette::ColorGroup group;
        const char* shown;
    };
    const Row rows[] = {
        {"#767676", QPalette::Active, "#767676"},    // 4.54
        {"#777777", QPalette::Active, "#717171"},    // 4.48
        {"#767676", QPalette::Inactive, "#767676"},
        {"#777777", QPalette::Inactive, "#717171"},
        {"#949494", QPalette::Disabled, "#949494"},  // 3.03
        {"#959595", QPalette::Disabled, "#8e8e8e"},  // 2.99
    };
    for (const Row& r : rows) {
        QPalette p;
        for (const QPalette::ColorGroup g : kGroups) {
            p.setColor(g, QPalette::HighlightedText, Qt::white);
            p.setColor(g, QPalette::Text, QColor(QLatin1String(r.text)));
            p.setColor(g, QPalette::Highlight, QColor(QLatin1String(r.text)));
        }
        EXPECT_EQ(boxText(p, r.group, QPalette::HighlightedText).name().toStdString(), r.shown) << r.text << " group " << r.group;
    }
}

// The console's red on each scheme's window colour, active, inactive and disabled: kept where it
// reaches 3, else the nearest shade of red that reaches 4.5 (on dusk's mid-grey, and on airy's
// light grey of an inactive window).
TEST(BoxColourRule, RedOnEachScheme)
{
    struct Row {
        const char* scheme;
        const char* active;
        const char* inactive;
        const char* disabled;
    };
    const Row rows[] = {
        {"fusion", "#ff0000", "#ff0000", "#ff0000"},
        {"darker", "#ff0000", "#ff0000", "#ff0000"},
        {"airy", "#ff0000", "#ad0000", "#ad0000"},
        {"dusk", "#370000", "#370000", "#370000"},
    };
    for (const Row& r : rows) {
        const QPalette scheme = schemeNamed(r.scheme);
        const char* const want[] = {r.active, r.inactive, r.disabled};
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(textShadeOn(Qt::red, scheme.color(kGroups[g], QPalette::Window)).name().toStdString(), want[g])
                << r.scheme << " group " << kGroups[g];
    }
}

// Red on greys at its threshold, dark and light: from 3 on it stays, just short of it the
// nearest shade that reaches 4.5, lighter on a dark grey, darker on a light one; on the grey
// where neither black nor white stands out much, a shade close to black.
TEST(BoxColourRule, RedAtTheThreshold)
{
    const std::pair<const char*, const char*> rows[] = {
        {"#363636", "#ff0000"},  // 3.02
        {"#373737", "#ff7474"},  // 2.98
        {"#e0e0e0", "#ff0000"},  // 3.03
        {"#dedede", "#c70000"},  // 2.97
        {"#767676", "#110000"},
    };
    for (const auto& [background, shown] : rows) {
        const QColor back{QLatin1String(background)};
        const QColor shade = textShadeOn(Qt::red, back);
        EXPECT_EQ(shade.name().toStdString(), shown) << "on " << background;
        EXPECT_GE(contrast(shade, back), 3.0) << "on " << background;
    }
}

// The boxes and labels that the consoles colour themselves read in the desktop's scheme, dark,
// light or mid-grey, as they did in Qt's own, in the window at work and with another window
// active: the scheme given before the consoles open, as a desktop gives it at start, or changed
// while they run.
class BoxColours : public BothConsolesFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        QApplication::setPalette(schemeNamed(GetParam()));
        BothConsolesFixture::SetUp();
    }
    void TearDown() override
    {
        BothConsolesFixture::TearDown();
        QApplication::setPalette(QPalette());
    }

    struct Colours {
        QColor background, text;
    };
    using Measure = std::function<void(QWidget*)>;
    struct State {
        const char* state;
        // Brings the state about and measures its widgets while it stands.
        std::function<void(const Measure&)> show;
        // The colours a scheme gives the widget in a colour group.
        std::function<Colours(const QPalette&, QPalette::ColorGroup)> expected;
    };

    std::vector<State> states()
    {
        MifarePage* mifare = main->mifarePage;
        HuvPage* huv = dispensers->huvPage;
        GwoPage* gwo = dispensers->gwoPage;
        MonitorPage* monitor = main->monitorPage;
        const auto tick = [](QCheckBox* box, bool ticked) {
            EXPECT_TRUE(showForTyping(box));
            if (box->isChecked() != ticked) QTest::mouseClick(box, Qt::LeftButton);
        };
        // A box on a role of the desktop's palette; a text in a colour of the console's own, or
        // in a role's colour, on the window colour; fixed colours.
        const auto onBox = [](QPalette::ColorRole role) {
            return [role](const QPalette& s, QPalette::ColorGroup g) { return Colours{s.color(g, role), boxText(s, g, role)}; };
        };
        const auto ownColour = [](QColor colour) {
            return [colour](const QPalette& s, QPalette::ColorGroup g) {
                return Colours{s.color(g, QPalette::Window), textShadeOn(colour, s.color(g, QPalette::Window))};
            };
        };
        const auto inRole = [](QPalette::ColorRole role) {
            return [role](const QPalette& s, QPalette::ColorGroup g) { return Colours{s.color(g, QPalette::Window), s.color(g, role)}; };
        };
        return {
            {"the ZAN-HUV/JEX count box at start", [=](const Measure& measure) {
                 EXPECT_TRUE(showForTyping(huv->TextHUV1));
                 ASSERT_NO_FATAL_FAILURE(measure(huv->TextHUV1));
             }, onBox(QPalette::Mid)},
            {"a MIFARE key box after a sector choice, a key typed", [=](const Measure& measure) {
                 EXPECT_TRUE(showForTyping(mifare->Option1[1]));
                 QTest::mouseClick(mifare->Option1[1], Qt::LeftButton);
                 mifare->p[0]->setFocus(Qt::TabFocusReason);
                 QTest::keyClicks(mifare->p[0], QStringLiteral("7b"));
                 ASSERT_NO_FATAL_FAILURE(measure(mifare->p[0]));
             }, onBox(QPalette::HighlightedText)},
            {"the ZAN-GWO/LYF count box ticked", [=](const Measure& measure) {
                 tick(gwo->CheckGWO1, true);
                 ASSERT_NO_FATAL_FAILURE(measure(gwo->AutonumberGWO));
             }, onBox(QPalette::HighlightedText)},
            {"the ZAN-HUV/JEX count box ticked", [=](const Measure& measure) {
                 tick(huv->CheckHUV1, true);
                 ASSERT_NO_FATAL_FAILURE(measure(huv->TextHUV1));
             }, onBox(QPalette::HighlightedText)},
            {"the ZAN-GWO/LYF count box unticked", [=](const Measure& measure) {
                 tick(gwo->CheckGWO1, true);
                 tick(gwo->CheckGWO1, false);
                 ASSERT_NO_FATAL_FAILURE(measure(gwo->AutonumberGWO));
             }, onBox(QPalette::Mid)},
            {"the ZAN-HUV/JEX count box unticked", [=](const Measure& measure) {
                 tick(huv->CheckHUV1, true);
                 tick(huv->CheckHUV1, false);
                 ASSERT_NO_FATAL_FAILURE(measure(huv->TextHUV1));
             }, onBox(QPalette::Mid)},
            {"the time row", [this](const Measure& measure) {
                 EXPECT_TRUE(showForTyping(main->TIMELabel1));
                 ASSERT_NO_FATAL_FAILURE(measure(main->TIMELabel1));
             }, [](const QPalette&, QPalette::ColorGroup) { return Colours{QColor(0x90, 0xee, 0x90), Qt::black}; }},
            {"the dispenser monitor's notes", [this](const Measure& measure) {
                 DispenserMonitorPage* page = dispensers->monitorPage;
                 EXPECT_TRUE(showForTyping(page->note1));
                 for (QLabel* note : {page->note1, page->note2, page->note3}) ASSERT_NO_FATAL_FAILURE(measure(note));
             }, ownColour(Qt::red)},
            {"the record file's name, recording", [this](const Measure& measure) {
                 readerOf("TOQ");
                 EXPECT_TRUE(showForTyping(main->CheckRecordToFile));
                 QTest::mouseClick(main->CheckRecordToFile, Qt::LeftButton);
                 EXPECT_FALSE(main->SaveToFileNameLabel->text().isEmpty());
                 EXPECT_TRUE(main->SaveToFileNameLabel->font().bold());
                 ASSERT_NO_FATAL_FAILURE(measure(main->SaveToFileNameLabel));
             }, ownColour(Qt::red)},
            {"the command-line hint under the pointer", [=](const Measure& measure) {
                 EXPECT_TRUE(showForTyping(monitor->OpenshuomingFormLabel1));
                 QTest::mouseMove(monitor->OpenshuomingFormLabel1, QPoint(4, 4));
                 ASSERT_NO_FATAL_FAILURE(measure(monitor->OpenshuomingFormLabel1));
             }, ownColour(Qt::red)},
            {"the command-line hint, the pointer moved on over its frame", [=](const Measure& measure) {
                 EXPECT_TRUE(showForTyping(monitor->OpenshuomingFormLabel1));
                 QTest::mouseMove(monitor->OpenshuomingFormLabel1, QPoint(4, 4));
                 QTest::mouseMove(monitor->CommandLineFrame, QPoint(1, 1));
                 ASSERT_NO_FATAL_FAILURE(measure(monitor->OpenshuomingFormLabel1));
             }, inRole(QPalette::ButtonText)},
            {"the sensor dialog's \"On\" of a sensor that reports on", [this](const Measure& measure) {
                 readerOf("TOQ");
                 card().sensors = "11111111";
                 ui.dialogSteps.push_back([&measure](QDialog& d) {
                     measure(d.findChild<QLabel*>(QStringLiteral("Label9")));
                     d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                     return d.result();
                 });
                 ASSERT_NO_FATAL_FAILURE(main->SensorState->click());
                 EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("SensorStateFormTOQ")});
                 ui.clear();
             }, ownColour(Qt::red)},
        };
    }

    // Runs a check with w's window at work, then with another window active.
    static void atWorkAndElsewhere(QWidget* w, const std::function<void(bool atWork)>& check)
    {
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("another window"));
        for (const bool atWork : {true, false}) {
            if (!atWork) {
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            }
            QApplication::processEvents();
            ASSERT_EQ(w->isActiveWindow(), atWork);
            ASSERT_NO_FATAL_FAILURE(check(atWork));
        }
    }

    // Measures what a widget of a state draws in its window at work and with another window
    // active.
    void check(const State& s, QWidget* w, const QPalette& scheme)
    {
        SCOPED_TRACE(s.state);
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(showForTyping(w));
        w->clearFocus();
        const bool isBox = qobject_cast<QLineEdit*>(w);
        const int inset = isBox ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 1 : 0;
        const auto measured = [&](bool atWork) {
            const QPalette::ColorGroup group = !w->isEnabled() ? QPalette::Disabled : atWork ? QPalette::Active : QPalette::Inactive;
            const Colours want = s.expected(scheme, group);
            const Drawn d = drawn(w, inset);
            EXPECT_EQ(d.background.name().toStdString(), want.background.name().toStdString()) << "group " << group;
            // The text's colour is drawn, and no blend of it with the background stands out more.
            EXPECT_TRUE(d.shows(want.text)) << "group " << group << ": no pixel of " << want.text.name().toStdString();
            EXPECT_LE(d.contrast, contrast(want.text, want.background) + 0.05)
                << "group " << group << ": " << d.text.name().toStdString() << " stands out more than " << want.text.name().toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(atWorkAndElsewhere(w, measured));
    }

    // What a card-path drawing paints, in its window at work and with another window active:
    // the frame's face, and every card line shown in the window-background colour.
    void checkDrawing(DispenserDrawing* drawing, const QPalette& scheme)
    {
        SCOPED_TRACE(drawing->objectName().toStdString());
        ASSERT_TRUE(showForTyping(drawing));
        const auto measured = [&](bool atWork) {
            const QPalette::ColorGroup group = atWork ? QPalette::Active : QPalette::Inactive;
            const QImage image = drawing->grab().toImage();
            const auto pixel = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * image.devicePixelRatio()).name().toStdString(); };
            EXPECT_EQ(pixel(1, 1), scheme.color(group, QPalette::Button).name().toStdString()) << "group " << group;
            int shown = 0;
            for (const DispenserDrawing::SwitchLine& l : drawing->layout().lines) {
                if (!drawing->lineShown(l.name)) continue;
                ++shown;
                EXPECT_EQ(pixel((l.x1 + l.x2) / 2, l.y), scheme.color(group, QPalette::Base).name().toStdString())
                    << l.name.toStdString() << " group " << group;
            }
            EXPECT_GT(shown, 0);
        };
        ASSERT_NO_FATAL_FAILURE(atWorkAndElsewhere(drawing, measured));
    }

    // Changes the scheme to the next two in the table, checking after each change, and back to
    // the one at start.
    void twoChanges(const std::function<void(const QPalette&)>& give, const std::function<void(const QPalette&)>& checkIn)
    {
        const auto at = std::find(std::begin(kSchemes), std::end(kSchemes), GetParam()) - std::begin(kSchemes);
        for (int change = 1; change <= 2; ++change) {
            const std::string name = kSchemes[(at + change) % std::size(kSchemes)];
            SCOPED_TRACE("changed to " + name);
            const QPalette scheme = schemeNamed(name);
            give(scheme);
            ASSERT_NO_FATAL_FAILURE(checkIn(scheme));
        }
        give(schemeNamed(GetParam()));
    }

    // Each state, checked after each of two changes of scheme.
    void followTwoChanges(const std::function<void(const QPalette&)>& give)
    {
        for (const State& s : states())
            ASSERT_NO_FATAL_FAILURE(s.show([&](QWidget* w) { twoChanges(give, [&](const QPalette& scheme) { check(s, w, scheme); }); }));
    }

    // Both card-path drawings with every other card line shown, checked after each of two changes
    // of scheme; then with every line shown, those hidden through the change as well, as the
    // next status decode may draw them.
    void drawingsFollowTwoChanges(const std::function<void(const QPalette&)>& give)
    {
        const auto show = [](DispenserDrawing* d, bool all) {
            int i = 0;
            for (const DispenserDrawing::SwitchLine& l : d->layout().lines) d->setLineShown(l.name, all || i++ % 2 == 0);
        };
        DispenserDrawing* const drawings[] = {dispensers->huvPage->drawing, dispensers->gwoPage->drawing};
        for (DispenserDrawing* d : drawings) show(d, false);
        const auto checkEach = [&](const QPalette& scheme) {
            for (DispenserDrawing* d : drawings) {
                ASSERT_NO_FATAL_FAILURE(checkDrawing(d, scheme));
                show(d, true);
                ASSERT_NO_FATAL_FAILURE(checkDrawing(d, scheme));
                show(d, false);
            }
        };
        ASSERT_NO_FATAL_FAILURE(twoChanges(give, checkEach));
    }
};

// The two ways a desktop gives a new scheme: to the application; or, as qt6ct does under a style
// other than Fusion, to every widget itself as well, one by one in no set order (here each widget
// before its parent), before the application's new palette reaches the windows.
namespace {

void giveTheApplication(const QPalette& scheme) { QApplication::setPalette(scheme); }

void giveEveryWidget(const QPalette& scheme)
{
    QApplication::setPalette(scheme);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        std::reverse(widgets.begin(), widgets.end());
        widgets.append(window);
        for (QWidget* w : widgets) w->setPalette(scheme);
    }
}

}  // namespace

TEST_P(BoxColours, ColouredBoxesAndTextsReadInTheScheme)
{
    const QPalette scheme = QApplication::palette();
    for (const State& s : states()) ASSERT_NO_FATAL_FAILURE(s.show([&](QWidget* w) { check(s, w, scheme); }));
}

// The desktop changes its scheme while the consoles run, twice in a row: the boxes and texts
// take their colours anew each time.
TEST_P(BoxColours, ColouredBoxesAndTextsFollowTwoChangesOfScheme) { ASSERT_NO_FATAL_FAILURE(followTwoChanges(giveTheApplication)); }

// So too where the desktop gives every widget the whole palette itself.
TEST_P(BoxColours, ColouredBoxesAndTextsFollowTwoChangesOfSchemeGivenToEveryWidget) { ASSERT_NO_FATAL_FAILURE(followTwoChanges(giveEveryWidget)); }

// The dispensers' card lines take the new window-background colour each time, either way.
TEST_P(BoxColours, CardLinesFollowTwoChangesOfScheme) { ASSERT_NO_FATAL_FAILURE(drawingsFollowTwoChanges(giveTheApplication)); }

TEST_P(BoxColours, CardLinesFollowTwoChangesOfSchemeGivenToEveryWidget) { ASSERT_NO_FATAL_FAILURE(drawingsFollowTwoChanges(giveEveryWidget)); }

INSTANTIATE_TEST_SUITE_P(Schemes, BoxColours, testing::Values("fusion", "darker", "airy", "dusk"));
