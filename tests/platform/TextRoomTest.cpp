#include "platform/TextRoom.h"

#include <QFont>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

// A fitted box is the larger of its least width and its text's room wide, as it is fitted and
// after its font grows: a least above the room holds the box to it, one below leaves the room.
TEST(TextRoom, AFittedBoxIsTheLargerOfItsLeastAndItsTextsRoom)
{
    struct Case {
        const char* name;
        TextFit fit;
        int beyondRoom;  // the least, counted from the room at the box's first font
    };
    const Case cases[] = {
        {"fixed, least above the room", TextFit::Fixed, 40},
        {"fixed, least below the room", TextFit::Fixed, -10},
        {"at most, least above the room", TextFit::AtMost, 40},
        {"at most, least below the room", TextFit::AtMost, -10},
    };
    const QString digits = QStringLiteral("0123456789");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        const int least = textRoom(&box, digits, 3) + c.beyondRoom;
        fitToText(&box, digits, 3, least, c.fit);
        const auto fitted = [&box, fit = c.fit] {
            if (fit == TextFit::Fixed) {
                EXPECT_EQ(box.minimumWidth(), box.maximumWidth());
            }
            return box.maximumWidth();
        };
        EXPECT_EQ(fitted(), std::max(least, textRoom(&box, digits, 3)));
        QFont larger = box.font();
        larger.setPointSize(larger.pointSize() + 4);
        box.setFont(larger);
        EXPECT_EQ(fitted(), std::max(least, textRoom(&box, digits, 3))) << "at " << larger.pointSize() << " pt";
    }
}
