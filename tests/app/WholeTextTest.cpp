#include "app/BothConsolesFixture.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/ICGrid.h"
#include "reader/contactless/MifarePage.h"
#include "reader/link/HexByteCell.h"
#include "support/Screens.h"
#include "support/TestFonts.h"
#include "support/Typing.h"
#include "support/WindowFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// The option a line edit paints itself with.
struct LineEditOption : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit* box)
    {
        QStyleOptionFrame o;
        (box->*(&LineEditOption::initStyleOption))(&o);
        return o;
    }
};

// How many characters a box holds: two for a byte cell, otherwise its own limit, if it has one.
int fixedLength(const QLineEdit* box)
{
    if (qobject_cast<const HexByteCell*>(box)) return 2;
    return box->maxLength() < QLineEdit().maxLength() ? box->maxLength() : 0;
}

// The characters the box shows for the printable keys, each typed alone into it.
QString acceptedCharacters(QLineEdit* box)
{
    QString out;
    for (char c = 0x20; c < 0x7f; ++c) {
        box->clear();
        QTest::keyClick(box, c);
        if (box->text().size() == 1 && !out.contains(box->text())) out += box->text();
    }
    box->clear();
    return out;
}

// The widest text of the box's length that it takes, in its own font.
QString widestAccepted(QLineEdit* box)
{
    const QFontMetricsF fm(box->font());
    QString widest;
    for (QChar c : acceptedCharacters(box)) {
        const QString t(fixedLength(box), c);
        if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest)) widest = t;
    }
    return widest;
}

// The columns a picture differs from another in, as [first, last]; (-1, -1) for none.
std::pair<int, int> inkColumns(const QImage& drawn, const QImage& blank)
{
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                if (span.first < 0) span.first = x;
                span.second = x;
                break;
            }
    return span;
}

// How wide the text's ink is when nothing cuts it.
int freeInkWidth(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    QImage blank(fm.horizontalAdvance(text) + 2 * fm.height(), fm.height() + 4, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QImage drawn = blank;
    QPainter p(&drawn);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(fm.height(), fm.ascent() + 2), text);
    p.end();
    const auto [first, last] = inkColumns(drawn, blank);
    return last - first + 1;
}

struct Room {
    QString text;
    int needs = 0;  // the text's advance and the cursor's pixel, as the box lays it out
    int has = 0;    // the style's contents rect less the margins the box keeps inside it
    int inkAtStart = 0, inkAtEnd = 0, freeInk = 0;
    bool moves = false;  // the text stands elsewhere with the cursor at its end than at its start
};

// What a box filled with text leaves of it: by the style's figures and on its pixels, the
// cursor at the text's start and at its end (the focus elsewhere, so no cursor is drawn).
Room roomOf(QLineEdit* box)
{
    Room r;
    r.text = box->text();
    const QStyleOptionFrame o = LineEditOption::of(box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &o, box).marginsRemoved(box->textMargins());
    r.has = contents.width() - 2 * 2;  // QLineEdit keeps 2 px inside the contents on either side
    r.needs = int(std::lround(QFontMetricsF(box->font()).horizontalAdvance(r.text))) + 1;
    box->setCursorPosition(0);
    const QImage start = box->grab().toImage();
    box->setCursorPosition(int(r.text.size()));
    const QImage end = box->grab().toImage();
    box->clear();
    const QImage blank = box->grab().toImage();
    const auto a = inkColumns(start, blank), b = inkColumns(end, blank);
    r.inkAtStart = a.second - a.first + 1;
    r.inkAtEnd = b.second - b.first + 1;
    r.moves = a != b;
    r.freeInk = freeInkWidth(r.text, box->font());
    return r;
}

const char* const kStyles[] = {"Fusion", "Windows", "Adwaita", "Adwaita-Dark", "Adwaita-HighContrast", "Adwaita-HighContrastInverse"};

}  // namespace

// Every box that holds a fixed number of characters, filled by the operator with the widest
// text it takes, shows all of it without scrolling, in each widget style the desktop may give:
// GNOME gives Qt programs the Adwaita styles, which keep a line edit's text further from its
// edges than Qt's own.
class WholeText : public BothConsolesFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        std::unique_ptr<QStyle> style(QStyleFactory::create(QLatin1String(GetParam())));
        if (!style) GTEST_SKIP() << GetParam() << " is not installed";
        savedStyle_ = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(builtUnder()));
        BothConsolesFixture::SetUp();
        readerOf("TOQ");  // every frame with such boxes enabled, the light and move dialogs offered
        if (builtUnder() != QLatin1String(GetParam())) QApplication::setStyle(style.release());
    }
    // The style the consoles are built under.
    virtual QString builtUnder() const { return QLatin1String(GetParam()); }
    void TearDown() override
    {
        if (savedStyle_.isEmpty()) return;
        BothConsolesFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
    }

    // Every such box of both consoles and of the dialogs with one, each where the operator types
    // into it: the key boxes after a sector choice, the count boxes of the dispensers ticked,
    // the card-move dialog's test unfolded.
    void checkEveryBox()
    {
        checked_ = 0;
        faults_.clear();
        MifarePage* mifare = main->mifarePage;
        ASSERT_TRUE(showForTyping(mifare->Option1[1]));
        QTest::mouseClick(mifare->Option1[1], Qt::LeftButton);
        checkBoxesOf(main.get());
        ASSERT_NO_FATAL_FAILURE(checkDialogOf(main->extraPage->IRLEDCMD2));
        ASSERT_NO_FATAL_FAILURE(checkDialogOf(main->extraPage->IRLEDCMD4));
        ASSERT_NO_FATAL_FAILURE(checkDialogOf(main->IRPOP, [](QDialog& d) {
            QTest::mouseClick(static_cast<PopOptionFormTOQ&>(d).Label1, Qt::LeftButton);
        }));
        for (QCheckBox* count : {dispensers->huvPage->CheckHUV1, dispensers->gwoPage->CheckGWO1}) {
            ASSERT_TRUE(showForTyping(count));
            if (!count->isChecked()) QTest::mouseClick(count, Qt::LeftButton);
        }
        checkBoxesOf(dispensers.get());
        // The 64 entry boxes of the card pages and the 6 key boxes, the 128 grid cells and the
        // 16 MIFARE cells, the magnetic page's count box, the light dialogs' time boxes, the
        // card-move dialog's count box and the two dispensers' count boxes.
        EXPECT_EQ(checked_, 64 + 6 + 128 + 16 + 1 + 2 + 2 + 1 + 2);
        EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " of " << checked_ << " boxes under " << GetParam() << ":\n"
                                       << faults_.join(QLatin1Char('\n')).toStdString();
    }

private:
    // Types each fixed-length box of the window full and notes those that do not show it whole.
    void checkBoxesOf(QWidget* window)
    {
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (!fixedLength(box) || box->isHidden()) continue;
            const bool shown = showForTyping(box);
            QApplication::sendPostedEvents();  // the page brought forward laid out
            if (!shown || !box->isVisible() || !box->isEnabled()) {
                faults_ << box->objectName() + QStringLiteral(": cannot be typed into");
                continue;
            }
            ++checked_;
            box->setFocus(Qt::TabFocusReason);
            const QString widest = widestAccepted(box);
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, widest);
            if (box->hasFocus()) box->clearFocus();
            const Room r = roomOf(box);
            if (r.needs > r.has || r.moves || r.inkAtStart != r.freeInk || r.inkAtEnd != r.freeInk)
                faults_ << QStringLiteral("%1 \"%2\": needs %3 px, has %4; ink %5 px with the cursor at the start, %6 at the end, %7 uncut%8")
                               .arg(box->objectName(), r.text)
                               .arg(r.needs)
                               .arg(r.has)
                               .arg(r.inkAtStart)
                               .arg(r.inkAtEnd)
                               .arg(r.freeInk)
                               .arg(r.moves ? QStringLiteral(", moves") : QString());
        }
    }

    // The boxes of the dialog that a button opens, once the operator's step has shown them.
    void checkDialogOf(QPushButton* button, std::function<void(QDialog&)> unfold = {})
    {
        ui.dialogSteps.push_back([this, unfold](QDialog& d) {
            if (unfold) unfold(d);
            checkBoxesOf(&d);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(showForTyping(button));
        button->click();
        EXPECT_TRUE(ui.dialogSteps.empty()) << button->objectName().toStdString() << " opened no dialog";
        ui.dialogSteps.clear();
    }

    int checked_ = 0;
    QStringList faults_;
    QString savedStyle_;
};

TEST_P(WholeText, BoxesShowTheWidestTextTheyTake) { ASSERT_NO_FATAL_FAILURE(checkEveryBox()); }

// The desktop changes the style or the font while the consoles run: the boxes follow.
class WholeTextAfterAChange : public WholeText {
protected:
    QString builtUnder() const override { return QStringLiteral("Fusion"); }
};

TEST_P(WholeTextAfterAChange, BoxesFollowAChangeOfStyleAndFont)
{
    ASSERT_NO_FATAL_FAILURE(checkEveryBox());
    const QFont saved = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    QFont larger = saved;
    larger.setPointSize(11);  // GNOME's
    QApplication::setFont(larger);
    ASSERT_NO_FATAL_FAILURE(checkEveryBox());
}

const auto styleName = [](const testing::TestParamInfo<const char*>& info) {
    return QString::fromLatin1(info.param).remove(QLatin1Char('-')).toStdString();
};
INSTANTIATE_TEST_SUITE_P(Styles, WholeText, testing::ValuesIn(kStyles), styleName);
INSTANTIATE_TEST_SUITE_P(Styles, WholeTextAfterAChange, testing::ValuesIn(kStyles), styleName);

// Under GNOME's styles, which make every line edit at least 80 px wide, a byte cell at its least
// width (as a page gets it beside its scroll bar when the window is too short for it) has room
// for its widest digits and hardly more: it shows them whole and still, at the desktops' sizes,
// in the desktop's font and the Chinese one, hinted as the suite's fonts files hint and as most
// desktops do, where the digits' advances are fractional. (Under Qt's own styles a cell's least
// is the compact width it always had there, which leaves a Chinese font's digits short.)
TEST(ByteCellAtItsLeastWidth, HoldsItsWidestDigitsUnderGnomesStyles)
{
    const QString savedStyle = QApplication::style()->name();
    QStringList faults;
    int styles = 0;
    for (const char* name : kStyles) {
        if (!QLatin1String(name).startsWith(QLatin1String("Adwaita"))) continue;
        QStyle* style = QStyleFactory::create(QLatin1String(name));
        if (!style) continue;
        ++styles;
        QApplication::setStyle(style);
        for (const bool chinese : {false, true})
            for (const int points : {9, 10, 11})
                for (const bool slight : {false, true}) {
                    QFont font = QApplication::font();
                    if (chinese) font.setFamily(chosenTestFonts().chinese);
                    font.setPointSize(points);
                    if (slight) font.setHintingPreference(QFont::PreferVerticalHinting);
                    QWidget window;
                    window.setFont(font);
                    auto* cell = new HexByteCell(&window);
                    auto* elsewhere = new QLineEdit(&window);
                    elsewhere->move(0, 2 * cell->sizeHint().height());
                    cell->setFixedWidth(cell->minimumSizeHint().width());
                    window.show();
                    if (!QTest::qWaitForWindowExposed(&window)) {
                        faults << QStringLiteral("%1: not shown").arg(QLatin1String(name));
                        continue;
                    }
                    cell->setFocus(Qt::TabFocusReason);
                    const QString widest = widestAccepted(cell);
                    QTest::keyClicks(cell, widest);
                    elsewhere->setFocus(Qt::TabFocusReason);
                    const Room r = roomOf(cell);
                    // 1 px to spare at most: the room counts the text's advance rounded up.
                    if (r.needs > r.has || r.has > r.needs + 1 || r.moves || r.inkAtStart != r.freeInk || r.inkAtEnd != r.freeInk)
                        faults << QStringLiteral("%1, %2 %3 pt%4: %5 px wide, \"%6\" needs %7 px, has %8; ink %9 px with the cursor at the start, %10 at the end, %11 uncut%12")
                                      .arg(QLatin1String(name), font.family())
                                      .arg(points)
                                      .arg(slight ? QStringLiteral(", hinted slightly") : QString())
                                      .arg(cell->width())
                                      .arg(r.text)
                                      .arg(r.needs)
                                      .arg(r.has)
                                      .arg(r.inkAtStart)
                                      .arg(r.inkAtEnd)
                                      .arg(r.freeInk)
                                      .arg(r.moves ? QStringLiteral(", moves") : QString());
                }
    }
    QApplication::setStyle(QStyleFactory::create(savedStyle));
    if (!styles) GTEST_SKIP() << "GNOME's styles are not installed";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The desktop changes the style while the consoles run, a light dialog open: every line edit of
// both consoles and of the dialog has the text margins the new style gives it, as the same box of
// consoles built under that style has them. (GNOME's styles set text margins as they polish a
// box, and leave them as they unpolish it.)
struct StyleChange {
    const char* from;
    const char* to;
};
void PrintTo(const StyleChange& c, std::ostream* out) { *out << c.from << " to " << c.to; }

// A change's test name: "AdwaitaDarkToWindows".
std::string styleChangeName(const testing::TestParamInfo<StyleChange>& info)
{
    return QString::fromLatin1("%1To%2").arg(QLatin1String(info.param.from), QLatin1String(info.param.to)).remove(QLatin1Char('-')).toStdString();
}

bool styleInstalled(const char* name) { return bool(std::unique_ptr<QStyle>(QStyleFactory::create(QLatin1String(name)))); }

// Each line of what a change of style gave that differs from the same line of consoles built under
// the new style, with what the built one has.
QStringList differing(const QStringList& changed, const QStringList& built, const QString& joint,
                      const std::function<QString(const QString&)>& builtPart)
{
    QStringList differ;
    for (qsizetype i = 0; i < changed.size() && i < built.size(); ++i)
        if (changed[i] != built[i]) differ << changed[i] + joint + builtPart(built[i]);
    return differ;
}

// A line edit by its place among its parents, and its text margins.
QString marginsLine(const QLineEdit* box)
{
    QStringList names;
    for (const QWidget* w = box; w; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
    const QMargins m = box->textMargins();
    return QStringLiteral("%1: %2 %3 %4 %5").arg(names.join(QLatin1Char('/'))).arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

class TextMarginsAfterAChange : public BothConsolesFixture, public testing::WithParamInterface<StyleChange> {
protected:
    void SetUp() override
    {
        for (const char* name : {GetParam().from, GetParam().to})
            if (!styleInstalled(name)) GTEST_SKIP() << name << " is not installed";
        savedStyle_ = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QLatin1String(GetParam().from)));
        BothConsolesFixture::SetUp();
    }
    void TearDown() override
    {
        if (savedStyle_.isEmpty()) return;
        BothConsolesFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
    }

    // Both consoles shown, a model detected, and the text margins of every line edit of theirs
    // and of the light dialog, which is open while `whileOpen` runs.
    QStringList margins(const std::function<void()>& whileOpen = {})
    {
        readerOf("TOQ");
        for (QWidget* console : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dispensers.get())}) {
            console->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(console));
        }
        QStringList out;
        ui.dialogSteps.push_back([&](QDialog& d) {
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            if (whileOpen) whileOpen();
            for (QWidget* w : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dispensers.get()), static_cast<QWidget*>(&d)})
                for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                    if (box->window() == w) out << marginsLine(box);  // the dialog's boxes once, as its own
                }
            return int(QDialog::Rejected);
        });
        bringForward(main->extraPage->IRLEDCMD2);
        main->extraPage->IRLEDCMD2->click();
        EXPECT_TRUE(ui.dialogSteps.empty()) << "no light dialog";
        ui.dialogSteps.clear();
        return out;
    }

private:
    QString savedStyle_;
};

TEST_P(TextMarginsAfterAChange, EveryLineEditHasTheNewStylesMargins)
{
    const QStringList changed = margins([] { QApplication::setStyle(QStyleFactory::create(QLatin1String(GetParam().to))); });
    buildBothConsoles();
    const QStringList built = margins();
    ASSERT_EQ(changed.size(), built.size());
    const QStringList differ = differing(changed, built, QStringLiteral(", built under it "), [](const QString& b) { return b.section(QLatin1Char(' '), -4); });
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " of " << changed.size() << " line edits after the change from " << GetParam().from
                                  << " to " << GetParam().to << " (left, top, right, bottom):\n"
                                  << differ.join(QLatin1Char('\n')).toStdString();
}

// From GNOME's styles to Qt's own, and from one of GNOME's to another, whose margins are its own
// again. (From Qt's own styles to GNOME's, the boxes of the editable lists may take none above and
// below their text, where lists built under GNOME's have 2 px, and the narrowest of a page shown
// before none left and right: those styles size a box's margins by the box as they polish it, and
// these stand as Qt's own styles laid them out.)
const StyleChange kStyleChanges[] = {
    {"Adwaita", "Fusion"},
    {"Adwaita-Dark", "Windows"},
    {"Adwaita", "Adwaita-HighContrast"},
};
INSTANTIATE_TEST_SUITE_P(Styles, TextMarginsAfterAChange, testing::ValuesIn(kStyleChanges),
                         styleChangeName);

// A change of style through qt6ct, the style chooser of Qt programs outside KDE: it gives the
// application a style of its own, which Qt names "qt6ct-style" whatever style it wraps, and puts
// a new one in at each change. The boxes take the widths of the style wrapped, as boxes built
// under that style have them: what a box is fitted to and its least width.
class WidthsUnderQt6ct : public BothConsolesFixture, public testing::WithParamInterface<StyleChange> {
protected:
    void SetUp() override
    {
        for (const char* name : {GetParam().from, GetParam().to})
            if (!styleInstalled(name)) GTEST_SKIP() << name << " is not installed";
        if (!styleInstalled("qt6ct-style")) GTEST_SKIP() << "qt6ct is not installed";
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        savedStyle_ = QApplication::style()->name();
        chooseInQt6ct(GetParam().from);
        BothConsolesFixture::SetUp();
    }
    void TearDown() override
    {
        if (savedStyle_.isEmpty()) return;
        BothConsolesFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
        if (savedConfigHome_.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    }

    // The style chosen as qt6ct's window saves it, and qt6ct's style put in anew.
    void chooseInQt6ct(const char* name)
    {
        QSettings(config_.filePath(QStringLiteral("qt6ct/qt6ct.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Appearance/style"), QLatin1String(name));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("qt6ct-style")));
    }

    // Both consoles shown, a model detected: every line edit's width at most and its least width.
    QStringList widths()
    {
        readerOf("TOQ");
        QStringList out;
        for (QWidget* console : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dispensers.get())}) {
            console->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(console));
            for (const QLineEdit* box : console->findChildren<QLineEdit*>())
                out << QStringLiteral("%1: at most %2, least %3").arg(marginsLine(box).section(QLatin1Char(':'), 0, 0)).arg(box->maximumWidth()).arg(box->minimumSizeHint().width());
        }
        return out;
    }

private:
    QTemporaryDir config_;
    const QByteArray savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    QString savedStyle_;
};

TEST_P(WidthsUnderQt6ct, BoxesTakeTheWidthsOfTheStyleWrapped)
{
    const QString name = QApplication::style()->name();
    const QStringList before = widths();
    chooseInQt6ct(GetParam().to);
    ASSERT_EQ(QApplication::style()->name(), name) << "qt6ct's style changed its name";
    const QStringList changed = widths();
    QApplication::setStyle(QStyleFactory::create(QLatin1String(GetParam().to)));
    buildBothConsoles();
    const QStringList built = widths();
    EXPECT_NE(before, built) << "the two styles give the same widths";
    ASSERT_EQ(changed.size(), built.size());
    const QStringList differ = differing(changed, built, QStringLiteral("; built under it "), [](const QString& b) { return b.section(QLatin1Char(':'), -1).trimmed(); });
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " of " << changed.size() << " line edits after the change from " << GetParam().from
                                  << " to " << GetParam().to << " through qt6ct:\n"
                                  << differ.join(QLatin1Char('\n')).toStdString();
}

const StyleChange kQt6ctChanges[] = {
    {"Adwaita", "Fusion"},
    {"Fusion", "Adwaita"},
    {"Fusion", "Windows"},
};
INSTANTIATE_TEST_SUITE_P(Styles, WidthsUnderQt6ct, testing::ValuesIn(kQt6ctChanges),
                         styleChangeName);

// The program builds one console, the reader's or the dispensers', not both: either one alone
// gives its boxes the new style's margins after a change, as the same console built under it has.
class TextMarginsOfOneConsole : public BothConsolesFixture {
protected:
    void TearDown() override
    {
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
        BothConsolesFixture::TearDown();
    }
    // The console of that kind, alone in the application, as the program starts it.
    std::unique_ptr<QWidget> alone(bool reader)
    {
        main.reset();
        dispensers.reset();
        if (reader) return std::make_unique<ReaderMain>(ui, clock, ports->factory());
        auto d = std::make_unique<Fakamain>(ui, clock, ports->factory());
        d->endProgram = [] {};
        return d;
    }
    static QStringList marginsOf(QWidget& console)
    {
        console.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&console));
        QStringList out;
        for (const QLineEdit* box : console.findChildren<QLineEdit*>()) out << marginsLine(box);
        return out;
    }
    const QString savedStyle_ = QApplication::style()->name();
};

TEST_F(TextMarginsOfOneConsole, EitherConsoleAloneFollowsAChangeOfStyle)
{
    for (const char* name : {"Adwaita", "Fusion"})
        if (!styleInstalled(name)) GTEST_SKIP() << name << " is not installed";
    for (const bool reader : {true, false}) {
        SCOPED_TRACE(reader ? "the reader console" : "the dispensers' console");
        // No watcher left behind by a console built before this one.
        delete qApp->findChild<QObject*>(QStringLiteral("textMarginsWatcher"), Qt::FindDirectChildrenOnly);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Adwaita")));
        std::unique_ptr<QWidget> console = alone(reader);
        const QStringList before = marginsOf(*console);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QStringList changed = marginsOf(*console);
        console = alone(reader);
        const QStringList built = marginsOf(*console);
        EXPECT_NE(before, built) << "the two styles give the same margins";
        EXPECT_EQ(changed, built);
    }
}

// Under Fusion a box is as wide as it has always been there: its text room never asks more of a
// box than Qt's own least width of a line edit did. The widths of the reader console opened on a
// laptop, at the desktops' fonts, with the suite's fonts and with the Chinese font as the
// desktop's own, hinted as the suite's fonts files hint and as most desktops do: the console,
// its key boxes, the MIFARE data cells, the grid cells, the card pages' entry boxes and a light
// dialog's time boxes.
struct FusionWidth {
    const char* fonts;   // the suite's fonts (--fonts=)
    bool chineseFamily;  // the desktop's font is the Chinese one
    int points;
    // Hinted as most desktops hint (fontconfig's "slight"): the advances are fractional, as
    // they are not with the suite's fonts files.
    bool slightHinting;
    int console;
    std::array<int, 6> keys;
    int dataCell, gridCell, entryBox, timeBox;
};

const FusionWidth kFusionWidths[] = {
    // fonts, Chinese family, points, slight hinting: console, p1 .. p6, RFTextLIST, ICText, entry boxes, time boxes
    {"wenquanyi", false, 9, false, 1024, {34, 35, 34, 34, 35, 34}, 32, 24, 36, 48},
    {"wenquanyi", false, 10, false, 1024, {36, 35, 36, 36, 35, 36}, 32, 24, 36, 48},
    {"wenquanyi", false, 11, false, 1090, {36, 35, 36, 36, 35, 36}, 32, 24, 36, 48},
    {"wenquanyi", true, 9, false, 1024, {36, 36, 36, 36, 36, 36}, 32, 24, 36, 48},
    {"wenquanyi", true, 10, false, 1024, {36, 36, 36, 36, 36, 36}, 32, 24, 36, 48},
    {"wenquanyi", true, 11, false, 1024, {30, 31, 30, 31, 30, 31}, 32, 24, 36, 48},
    {"noto-sans-cjk", false, 9, false, 1024, {36, 36, 36, 36, 36, 36}, 32, 22, 36, 48},
    {"noto-sans-cjk", false, 10, false, 1024, {34, 34, 34, 34, 34, 34}, 32, 22, 36, 48},
    {"noto-sans-cjk", false, 11, false, 1067, {32, 31, 32, 32, 31, 32}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 9, false, 1024, {36, 36, 36, 36, 36, 36}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 10, false, 1024, {34, 34, 34, 34, 34, 34}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 11, false, 1067, {32, 31, 32, 32, 31, 32}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 9, true, 1024, {36, 36, 36, 36, 36, 36}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 10, true, 1024, {33, 32, 33, 33, 32, 33}, 32, 22, 36, 48},
    {"noto-sans-cjk", true, 11, true, 1076, {32, 31, 32, 32, 31, 32}, 32, 22, 36, 48},
};

class FusionWidths : public BothConsolesFixture {
protected:
    void SetUp() override
    {
        savedStyle_ = QApplication::style()->name();
        savedFont_ = QApplication::font();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        BothConsolesFixture::SetUp();
    }
    void TearDown() override
    {
        BothConsolesFixture::TearDown();
        QApplication::setFont(savedFont_);
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
    }

    // The reader console built and opened at the row's font, with the widths it shows.
    FusionWidth seen(const FusionWidth& row)
    {
        QFont font = savedFont_;
        if (row.chineseFamily) font.setFamily(chosenTestFonts().chinese);
        font.setPointSize(row.points);
        if (row.slightHinting) font.setHintingPreference(QFont::PreferVerticalHinting);
        QApplication::setFont(font);
        main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
        readerOf("TOQ");
        main->move(kLaptopWorkingArea.topLeft());
        main->show();
        FusionWidth s = row;
        if (!QTest::qWaitForWindowExposed(main.get()) || !settled(*main)) return s;
        s.console = main->width();
        const auto widthOf = [](QWidget* w) {
            bringForward(w);
            QApplication::sendPostedEvents();
            return w->width();
        };
        for (size_t i = 0; i < 6; ++i) s.keys[i] = widthOf(main->mifarePage->p[i]);
        s.dataCell = sameWidth(main->mifarePage->RFTextLIST, widthOf);
        s.gridCell = sameWidth(main->contactPage->grid->ICText, widthOf);
        QList<QLineEdit*> entries;
        for (QLineEdit* box : main->contactPage->findChildren<QLineEdit*>())
            if (box->maxLength() == 2 && !qobject_cast<HexByteCell*>(box)) entries << box;
        EXPECT_EQ(entries.size(), 64);
        s.entryBox = sameWidth(entries, widthOf);
        ui.dialogSteps.push_back([&](QDialog& d) {
            d.show();
            s.timeBox = sameWidth(QList<QLineEdit*>{d.findChild<QLineEdit*>(QStringLiteral("p1")), d.findChild<QLineEdit*>(QStringLiteral("p2"))}, widthOf);
            return int(QDialog::Rejected);
        });
        bringForward(main->extraPage->IRLEDCMD2);
        main->extraPage->IRLEDCMD2->click();
        ui.dialogSteps.clear();
        return s;
    }

private:
    // The width all the boxes share; -1 when they differ.
    template <class Boxes, class Width>
    static int sameWidth(const Boxes& boxes, Width widthOf)
    {
        int w = 0;
        for (QWidget* box : boxes) {
            if (!box) return -1;
            const int b = widthOf(box);
            if (w && b != w) return -1;
            w = b;
        }
        return w;
    }

    QString savedStyle_;
    QFont savedFont_;
};

std::string widthsText(const FusionWidth& w)
{
    std::ostringstream out;
    out << w.console << ", {";
    for (size_t i = 0; i < w.keys.size(); ++i) out << (i ? ", " : "") << w.keys[i];
    out << "}, " << w.dataCell << ", " << w.gridCell << ", " << w.entryBox << ", " << w.timeBox;
    return out.str();
}

TEST_F(FusionWidths, BoxesKeepTheWidthsTheyHadUnderFusion)
{
    int rows = 0;
    for (const FusionWidth& row : kFusionWidths) {
        if (chosenTestFonts().name != row.fonts) continue;
        ++rows;
        const FusionWidth s = seen(row);
        EXPECT_EQ(widthsText(s), widthsText(row)) << row.fonts << (row.chineseFamily ? ", the Chinese font" : "") << " at " << row.points << " pt"
                                               << (row.slightHinting ? ", hinted slightly" : "");
    }
    EXPECT_GT(rows, 0) << "no widths for the fonts " << chosenTestFonts().name.constData();
}
