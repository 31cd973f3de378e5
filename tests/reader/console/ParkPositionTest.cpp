#include "MoveFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class ParkPositionTest : public CardPathFixture {
protected:
    // Opens CardPosition, notes the preselected option and ParkChoice, then runs the action.
    int open(std::function<void(CardPosition&)> action)
    {
        int preselected = 0;
        onDialog<CardPosition>([&](CardPosition& d) {
            preselected = d.chosenIn(0);
            EXPECT_EQ(ParkChoice, preselected);
            ASSERT_NO_FATAL_FAILURE(action(d));
            EXPECT_FALSE(d.isVisible());
        });
        main->IRWeizhi->click();
        return preselected;
    }
    static std::function<void(CardPosition&)> confirm(int option)
    {
        return [option](CardPosition& d) {
            d.Option(option)->click();
            d.Command1->click();
        };
    }
};

TEST_F(ParkPositionTest, KeptAcrossOpeningsAndChangedOnlyOnY)
{
    useModel(QStringLiteral("TOQ"));
    EXPECT_EQ(open(confirm(5)), 3);  // the first opening shows the contactless position
    EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{frame({0x02, 0x00, 0x02, 0x2E, 0x34, 0x03})});
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功"));
    EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("设置停卡位置"));
    EXPECT_EQ(ParkPosition, 5);
    EXPECT_EQ(path().park, 5);

    // Refused, cancelled, failed: the position stays.
    path().nextStatus[0x2E].push_back('N');
    ui.clear();
    EXPECT_EQ(open(confirm(1)), 5);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("失败"));
    ui.clear();
    sim->clearReceived();
    EXPECT_EQ(open([](CardPosition& d) {
                  d.Option(2)->click();
                  d.Command2->click();
              }),
              5);
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.boxes.empty());
    sim->injectNext({ReaderSim::FaultKind::Nak});
    EXPECT_EQ(open(confirm(6)), 5);
    path().nextStatus[0x2E].push_back('Z');  // a character without a box
    ui.clear();
    EXPECT_EQ(open(confirm(6)), 5);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ParkPosition, 5);

    // Every position goes out as 0x30 + position - 1.
    for (int n = 1; n <= 6; ++n) {
        open(confirm(n));
        EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x02, 0x2E, uint8_t(0x2F + n), 0x03}));
        EXPECT_EQ(ParkPosition, n);
    }
    EXPECT_EQ(open([](CardPosition& d) { d.Command2->click(); }), 6);
}

// Position 1 is the option ticked when the dialog is built, so its preselection changes no
// option; it must still set the choice, or a choice made and cancelled would be what the next
// "确定" remembers.
TEST_F(ParkPositionTest, ACancelledChoiceIsForgottenAtTheFirstPosition)
{
    struct Way {
        const char* name;
        std::function<void(CardPosition&)> toSecond;
    };
    const Way ways[] = {
        {"a click", [](CardPosition& d) { QTest::mouseClick(d.Option(2), Qt::LeftButton); }},
        {"the arrow key",
         [](CardPosition& d) {
             ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
             d.Option(1)->setFocus();
             QTest::keyClick(d.Option(1), Qt::Key_Down);
         }},
    };
    useModel(QStringLiteral("TOQ"));
    for (const Way& w : ways) {
        open(confirm(1));
        ASSERT_EQ(ParkPosition, 1);
        int kept = 0;
        const auto step = [&w](CardPosition& d) {
            ASSERT_NO_FATAL_FAILURE(w.toSecond(d));
            EXPECT_TRUE(d.Option(2)->isChecked()) << w.name;
            EXPECT_EQ(ParkChoice, 2) << w.name;
            d.Command2->click();
        };
        ASSERT_NO_FATAL_FAILURE(kept = open(step));
        EXPECT_EQ(kept, 1) << w.name;
        sim->clearReceived();
        ui.clear();
        EXPECT_EQ(open([](CardPosition& d) { d.Command1->click(); }), 1) << w.name;
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{frame({0x02, 0x00, 0x02, 0x2E, 0x30, 0x03})}) << w.name;
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功")) << w.name;
        EXPECT_EQ(ParkPosition, 1) << w.name;
    }
}

TEST_F(ParkPositionTest, OpensWhateverTheModel)
{
    useModel(QString());
    ui.clear();
    open([](CardPosition& d) { d.Command1->click(); });
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("CardPosition")});
    // The simulated reader of no known model has no such command: the exchange reports it.
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("未定义的命令"));
    EXPECT_EQ(ParkPosition, 3);
}

}  // namespace
