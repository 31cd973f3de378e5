// The ZAN-GWO/LYF status decode: the state and hopper tables and the issue bookkeeping.
#include "dispenser/link/DispenserLine.h"
#include "dispenser/link/GwoStatus.h"

#include <gtest/gtest.h>

namespace {
using Path = std::optional<std::array<bool, 3>>;
const Path kUnchanged;
Path path(const char* q) { return std::array<bool, 3>{q[0] == '1', q[1] == '1', q[2] == '1'}; }
}  // namespace

TEST(GwoStatus, TimedTables)
{
    struct Case {
        char state, hopper;
        QStringList texts;
        bool canIssue;  // the book starts with CanIssueGWO true
        Path path;
        std::optional<bool> upper, lower;
        bool disableIssue;
    } cases[] = {
        {'0', '0', {"等待发卡"}, true, path("100"), true, true, false},
        {'0', '1', {"等待发卡", "卡箱预空"}, true, path("100"), false, true, false},
        {'0', '2', {"卡箱空"}, false, kUnchanged, false, false, true},
        {'0', '3', {"等待发卡"}, true, path("000"), std::nullopt, std::nullopt, false},
        {'1', '0', {"正在发卡"}, false, kUnchanged, true, true, false},
        {'2', '0', {"等待取卡"}, false, path("001"), true, true, false},
        {'3', '0', {"发卡成功"}, true, path("000"), true, true, false},
        {'4', '0', {"发卡错误"}, false, path("000"), true, true, false},
        {'5', '0', {"卡巳预发"}, false, kUnchanged, true, true, false},
        {'6', '0', {"发卡命令不能执行"}, false, kUnchanged, true, true, false},
        {'3', '2', {"发卡成功", "卡箱空"}, false, path("000"), false, false, true},
        {'9', '9', {}, true, kUnchanged, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        GwoBook book;
        book.CanIssueGWO = true;
        const GwoStatusView v = decodeTimedGWO(c.state, c.hopper, book, {});
        const std::string what{c.state, '/', c.hopper};
        EXPECT_EQ(v.texts, c.texts) << what;
        EXPECT_EQ(book.CanIssueGWO, c.canIssue) << what;
        EXPECT_EQ(v.path, c.path) << what;
        EXPECT_EQ(v.upperStack, c.upper) << what;
        EXPECT_EQ(v.lowerStack, c.lower) << what;
        EXPECT_EQ(v.disableIssue, c.disableIssue) << what;
        EXPECT_FALSE(v.stopRun || v.startReissue) << what << ": nothing pending, nothing counted";
        EXPECT_EQ(book.successes + book.errors, 0) << what;
    }
}

TEST(GwoStatus, ManualTablesChangeNoFlag)
{
    struct Case {
        char state, hopper;
        QStringList texts;
        Path path;
    } cases[] = {
        {'0', '2', {"等待发卡", "卡箱空"}, path("100")},
        {'1', '0', {"正在发卡"}, path("010")},
        {'2', '1', {"等待取卡", "卡箱预空"}, path("001")},
        {'3', '0', {"发卡成功"}, path("000")},
        {'5', '0', {"卡巳预发"}, kUnchanged},
        {'6', 'x', {"发卡命令不能执行"}, kUnchanged},
    };
    for (const auto& c : cases) {
        const GwoStatusView v = decodeManualGWO(c.state, c.hopper);
        EXPECT_EQ(v.texts, c.texts) << c.state;
        EXPECT_EQ(v.path, c.path) << c.state;
        EXPECT_FALSE(v.disableIssue || v.stopRun || v.startReissue);
    }
}

namespace {
// One acknowledged issue, as the issue command leaves the book.
void issued(GwoBook& b)
{
    b.DCCountedGWO = b.DCPendingGWO = false;
    ++b.commands;
    b.DCPendingGWO = true;
}
}  // namespace

TEST(GwoStatus, OneSuccessIsCountedOnce)
{
    GwoBook book;
    issued(book);
    decodeTimedGWO('3', '0', book, {});
    decodeTimedGWO('3', '0', book, {});
    EXPECT_EQ(book.successes, 1);
    EXPECT_TRUE(book.DCCountedGWO);
    EXPECT_FALSE(book.DCPendingGWO);
    EXPECT_EQ(book.rate, "0");

    GwoBook idle;  // nothing pending: nothing counted, the issue still allowed
    decodeTimedGWO('3', '0', idle, {});
    EXPECT_EQ(idle.successes, 0);
    EXPECT_TRUE(idle.CanIssueGWO);
}

TEST(GwoStatus, RunStopsAtItsCount)
{
    GwoBook book;
    book.AutoRunGWO = true;
    const GwoRunLimit limit{true, 3};
    for (int i = 1; i <= 3; ++i) {
        issued(book);
        const GwoStatusView v = decodeTimedGWO('3', '0', book, limit);
        EXPECT_TRUE(v.startReissue) << i;
        EXPECT_EQ(v.stopRun, i == 3) << i;
        EXPECT_EQ(book.AutoCountGWO, i);
    }
    EXPECT_FALSE(book.AutoRunGWO);
    EXPECT_EQ(book.successes, 3);
}

TEST(GwoStatus, FailureRefusalAndEmptyHopperEndARun)
{
    struct Case {
        char state, hopper;
        int64_t errors;
        const char* rate;  // two earlier commands, one of them failed already
    } cases[] = {
        {'4', '0', 2, "66.6666666666667"},
        {'6', '0', 1, "33.3333333333333"},
        {'1', '2', 1, "33.3333333333333"},
        // The state's stop comes first; the empty hopper then finds nothing pending.
        {'4', '2', 2, "66.6666666666667"},
        {'6', '2', 1, "33.3333333333333"},
    };
    for (const auto& c : cases) {
        GwoBook book;
        book.commands = 2;
        book.errors = 1;
        book.AutoRunGWO = true;
        issued(book);
        book.DCCountedGWO = true;
        const GwoStatusView v = decodeTimedGWO(c.state, c.hopper, book, {});
        EXPECT_TRUE(v.stopRun) << c.state;
        EXPECT_EQ(v.stopFromHopper, c.state == '1') << c.state << c.hopper;
        EXPECT_EQ(v.disableIssue, c.hopper == '2') << c.state << c.hopper;
        EXPECT_FALSE(book.AutoRunGWO);
        EXPECT_FALSE(book.DCPendingGWO);
        EXPECT_EQ(book.errors, c.errors) << c.state;
        EXPECT_EQ(book.rate, c.rate) << c.state;
        EXPECT_EQ(book.DCCountedGWO, c.state != '4') << c.state;
    }
}

TEST(GwoStatus, RateWaitsForACommandAndCountsCanPass16Bits)
{
    GwoBook book;
    book.errors = 1;
    book.updateRate();
    EXPECT_EQ(book.rate, "0");
    book.commands = 4;
    book.updateRate();
    EXPECT_EQ(book.rate, "25");

    book.AutoRunGWO = true;
    book.AutoCountGWO = 32767;
    issued(book);
    decodeTimedGWO('3', '0', book, {});
    EXPECT_EQ(book.AutoCountGWO, 32768);
}

TEST(GwoStatus, LeadingNumber)
{
    const std::pair<const char*, int64_t> cases[] = {
        {"3", 3}, {" 12ab", 12}, {"abc", 0}, {"", 0}, {"10000", 10000}, {"-5", -5}, {"2.9", 2}, {"0", 0},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(leadingNumber(text), n) << text;
}
