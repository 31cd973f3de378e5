#include "app/BothConsolesFixture.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/BoxColours.h"
#include "reader/contactless/MifarePage.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <map>
#include <optional>

namespace {

// A colour scheme of qt6ct, the colour chooser of Qt programs outside KDE, as it gives it to
// them: per colour group, the colours of the palette's roles in their order.
std::optional<QPalette> qt6ctScheme(const char* name)
{
    const QString path = QStringLiteral("/usr/share/qt6ct/colors/%1.conf").arg(QLatin1String(name));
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
// background) and, of the others, the one that stands out most from it (the text's own colour
// where a glyph covers a whole pixel).
struct Drawn {
    QColor background, text;
    double contrast = 0;
};

Drawn drawn(QWidget* w, int inset)
{
    const QImage image = w->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    Drawn d;
    if (counts.empty()) return d;
    d.background = QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    for (const auto& [rgb, n] : counts) {
        const double c = contrast(QColor(rgb), d.background);
        if (c > d.contrast) {
            d.contrast = c;
            d.text = QColor(rgb);
        }
    }
    return d;
}

}  // namespace

// The palettes the colours are checked against: Qt's own (Fusion's), and a dark and a light
// scheme of qt6ct, the light one with a dark highlighted-text colour.
QPalette schemeNamed(const std::string& name)
{
    if (name == "darker" || name == "airy") {
        const std::optional<QPalette> p = qt6ctScheme(name.c_str());
        EXPECT_TRUE(p) << name << ": qt6ct's schemes are not installed";
        return p.value_or(QPalette());
    }
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// The boxes and labels that the consoles colour themselves read in the desktop's scheme, dark
// or light, as they did in Qt's own: the scheme given before the consoles open, as a desktop
// gives it at start, or changed while they run.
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

    struct State {
        const char* state;
        std::function<QWidget*()> show;  // brings the state about; returns the box
        // What the background is: a role of the desktop's palette, or a fixed colour.
        QPalette::ColorRole role;
        QColor fixed;
        double least;  // the contrast its text must reach
    };
    std::vector<State> states()
    {
        MifarePage* mifare = main->mifarePage;
        HuvPage* huv = dispensers->huvPage;
        GwoPage* gwo = dispensers->gwoPage;
        const auto tick = [](QCheckBox* box, bool ticked) {
            EXPECT_TRUE(showForTyping(box));
            if (box->isChecked() != ticked) QTest::mouseClick(box, Qt::LeftButton);
        };
        return {
            {"a MIFARE key box after a sector choice, a key typed", [=]() -> QWidget* {
                 EXPECT_TRUE(showForTyping(mifare->Option1[1]));
                 QTest::mouseClick(mifare->Option1[1], Qt::LeftButton);
                 mifare->p[0]->setFocus(Qt::TabFocusReason);
                 QTest::keyClicks(mifare->p[0], QStringLiteral("7b"));
                 return mifare->p[0];
             }, QPalette::HighlightedText, {}, 4.5},
            {"the ZAN-GWO/LYF count box ticked", [=]() -> QWidget* {
                 tick(gwo->CheckGWO1, true);
                 return gwo->AutonumberGWO;
             }, QPalette::HighlightedText, {}, 4.5},
            {"the ZAN-HUV/JEX count box ticked", [=]() -> QWidget* {
                 tick(huv->CheckHUV1, true);
                 return huv->TextHUV1;
             }, QPalette::HighlightedText, {}, 4.5},
            {"the ZAN-GWO/LYF count box unticked", [=]() -> QWidget* {
                 tick(gwo->CheckGWO1, true);
                 tick(gwo->CheckGWO1, false);
                 return gwo->AutonumberGWO;
             }, QPalette::Mid, {}, 3},
            {"the ZAN-HUV/JEX count box unticked", [=]() -> QWidget* {
                 tick(huv->CheckHUV1, true);
                 tick(huv->CheckHUV1, false);
                 return huv->TextHUV1;
             }, QPalette::Mid, {}, 3},
            {"the time row", [this]() -> QWidget* {
                 EXPECT_TRUE(showForTyping(main->TIMELabel1));
                 return main->TIMELabel1;
             }, QPalette::NoRole, QColor(0x90, 0xee, 0x90), 4.5},
        };
    }

    // Measures what the box of a state draws.
    void check(const State& s, QWidget* box, const QPalette& palette)
    {
        SCOPED_TRACE(s.state);
        box->clearFocus();
        QApplication::processEvents();
        const bool isBox = qobject_cast<QLineEdit*>(box);
        const Drawn d = drawn(box, isBox ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 1 : 0);
        const QPalette::ColorGroup group =
            !box->isEnabled() ? QPalette::Disabled : box->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        // The box shows the colour it was given.
        EXPECT_EQ(d.background, s.role == QPalette::NoRole ? s.fixed : palette.color(group, s.role).rgb()) << d.background.name().toStdString();
        EXPECT_GE(d.contrast, s.least) << d.text.name().toStdString() << " on " << d.background.name().toStdString();
    }
};

TEST_P(BoxColours, ColouredBoxesReadInTheScheme)
{
    for (const State& s : states()) check(s, s.show(), QApplication::palette());
}

// The desktop's scheme changes while the consoles run: the boxes take their colours anew.
TEST_P(BoxColours, ColouredBoxesFollowAChangeOfScheme)
{
    const QPalette atStart = QApplication::palette();
    const QPalette changed = schemeNamed(GetParam() == "darker" ? "airy" : "darker");
    for (const State& s : states()) {
        QWidget* box = s.show();
        QApplication::setPalette(changed);
        check(s, box, changed);
        QApplication::setPalette(atStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, BoxColours, testing::Values("fusion", "darker", "airy"));
