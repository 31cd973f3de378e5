/*
 * Checks how the Mifare page rearranges itself when the card type changes: which data cells and
 * headers are shown, how many sector and block buttons can be used, and what is forgotten or kept.
 * The tests click the page's own controls or call its handlers directly, then look at widget state
 * and at the globals RFSectorNo and RFBlockNo. No frame is examined here, since these are matters
 * of the page alone.
 */
#include "reader/contactless/MifarePage.h"

#include "platform/ScrollingPage.h"
#include "support/ReaderFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class MifareCardTypeTest : public ReaderFixture {
protected:
    MifarePage& page() { return *main->mifarePage; }
    // Reads the widget's own enabled state: a parent that is disabled does not count, as it would
    // with isEnabled().
    static bool ownEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }
    // Counts the enabled buttons and stores the index of the last one. If none is enabled, last
    // keeps the caller's value: the -1 set beforehand then equals blocks - 1 for type 2, which has
    // 0 blocks.
    template <size_t N>
    static int countEnabled(const std::array<QRadioButton*, N>& options, int* last = nullptr)
    {
        int n = 0;
        for (size_t i = 0; i < N; ++i)
            if (ownEnabled(options[i])) {
                ++n;
                if (last) *last = int(i);
            }
        return n;
    }
    // The column headers shown, left to right.
    QString shownHeaders()
    {
        QStringList shown;
        // isHidden() asks whether the label itself was hidden, so it works even when the window
        // has not been shown.
        for (QLabel* h : page().RFCardDataLabe)
            if (!h->isHidden()) shown << h->text();
        return shown.join(QLatin1Char(' '));
    }
};

TEST_F(MifareCardTypeTest, EachTypeShapesThePage)
{
    struct Case {
        int type;
        int firstCell, lastCell;
        int sectors, blocks;
        bool keyButtons;
        const char* header;
    };
    // Type 0 comes after type 2, so cells hidden for the four-byte page must reappear. For type 2
    // the header texts restart: cell 6 stands under 00 and cell 9 under 03.
    const Case cases[] = {
        {1, 0, 15, 40, 16, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
        {2, 6, 9, 16, 0, false, "00 01 02 03"},
        {0, 0, 15, 16, 4, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        page().Option1[3]->click();
        page().lockNumberCmd[2]->click();
        page().RFTextLIST[7]->setText(QStringLiteral("AB"));
        // Set directly because a click may not reach them: when the round for type 0 starts, the
        // page is still type 2, its block buttons are disabled, and click() on a disabled button
        // does nothing.
        RFSectorNo = 3;
        RFBlockNo = 2;

        page().RFCARDTYPEOption[size_t(c.type)]->click();  // the click runs SetRFCardType
        // 100 means that nothing is chosen; it lies beyond the highest sector, 39, and the highest
        // block, 15.
        EXPECT_EQ(RFSectorNo, 100);
        EXPECT_EQ(RFBlockNo, 100);
        EXPECT_EQ(shownHeaders(), c.header);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(page().RFTextLIST[size_t(i)]->isHidden(), i < c.firstCell || i > c.lastCell) << i;
            EXPECT_EQ(page().RFCardDataLabe[size_t(i)]->isHidden(), page().RFTextLIST[size_t(i)]->isHidden()) << i;
            EXPECT_TRUE(page().RFTextLIST[size_t(i)]->text().isEmpty());
            EXPECT_FALSE(page().lockNumberCmd[size_t(i)]->isChecked());
        }
        for (QRadioButton* s : page().Option1) EXPECT_FALSE(s->isChecked());
        int lastSector = -1, lastBlock = -1;
        EXPECT_EQ(countEnabled(page().Option1, &lastSector), c.sectors);
        // Count and last index together prove there is no gap: 40 enabled buttons with the last at
        // 39 must be buttons 0 to 39.
        EXPECT_EQ(lastSector, c.sectors - 1);
        EXPECT_EQ(countEnabled(page().lockNumberCmd, &lastBlock), c.blocks);
        EXPECT_EQ(lastBlock, c.blocks - 1);
        for (QPushButton* b : {page().CmdRpassword, page().CmdRchange, page().CmdRVelue}) EXPECT_EQ(ownEnabled(b), c.keyButtons);
    }
}

TEST_F(MifareCardTypeTest, EachColumnHeaderStandsOverItsOwnCell)
{
    main->resize(1024, 720);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    bringForward(main->mifarePage);
    std::array<int, 16> sixteenCells{};  // where the S50 page puts each cell
    // Type 0 has to come first, since it fills sixteenCells, against which the other two types are
    // compared.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        page().RFCARDTYPEOption[size_t(type)]->click();
        QApplication::processEvents();
        for (int i = 0; i < 16; ++i) {
            const QLabel* header = page().RFCardDataLabe[size_t(i)];
            const QWidget* cell = page().RFTextLIST[size_t(i)];
            if (cell->isHidden()) continue;
            // Both rectangles are mapped to the main window, because positions relative to
            // different parents could not be compared.
            const QRect h(header->mapTo(main.get(), QPoint(0, 0)), header->size());
            const QRect c(cell->mapTo(main.get(), QPoint(0, 0)), cell->size());
            EXPECT_GE(h.center().x(), c.left()) << i;
            EXPECT_LE(h.center().x(), c.right()) << i;
            EXPECT_LE(h.bottom(), c.top()) << i;
            if (type == 0) sixteenCells[size_t(i)] = c.left();
            EXPECT_EQ(c.left(), sixteenCells[size_t(i)]) << i;  // the UltraLight cells stay in their columns
        }
    }
}

TEST_F(MifareCardTypeTest, SwitchLeavesTheKeyBoxes)
{
    page().p[0]->setText(QStringLiteral("12"));
    page().SetRFCardType(1);
    EXPECT_EQ(page().p[0]->text(), "12");
}

TEST_F(MifareCardTypeTest, PresetRowsFillTheSixKeyBoxes)
{
    const QStringList rows{"7B3E95C1D02A", "5E8D2B7C9F14", "C6194E0A73D8"};
    ASSERT_EQ(page().RFPasswordList->count(), 3);
    EXPECT_FALSE(page().RFPasswordList->isEditable());
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(page().RFPasswordList->itemText(r), rows[r]);
        page().p[2]->setText(QStringLiteral("0"));
        page().RFPasswordList->setCurrentIndex(r);
        // Called directly, because changing the index from code does not count as the user's
        // choice. Box i takes two characters from position 2 * i, so box 2 gets characters 4 and 5
        // and loses the "0" put there.
        page().onRFPasswordListClicked();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(page().p[size_t(i)]->text(), rows[r].mid(i * 2, 2));
    }
}

TEST_F(MifareCardTypeTest, FramesOutsideTheCommandFrameStayUsable)
{
    main->TypeLabel->setText(QStringLiteral("ZAN-VEQ"));
    main->ButtonOpenFun();
    EXPECT_FALSE(ownEnabled(page().RFcardFrame1));
    // isEnabled() also takes the parents into account, so these two checks fail if the buttons
    // ever move into the disabled frame.
    EXPECT_TRUE(page().RFCARDTYPEOption[2]->isEnabled());
    EXPECT_TRUE(page().Option1[0]->isEnabled());
}
