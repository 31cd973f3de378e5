/*
 * Turns the state and hopper codes of a status reply into a view of what the page should show or
 * do. Both decodes look the codes up in the same tables and skip a code that has no row. The
 * manual one only fills the view, while the timed one also updates the caller's book, which
 * carries the pending issue and the run from one poll to the next. There the state is booked
 * before the hopper, so a success reported together with an empty hopper still counts as a
 * success.
 */
#include "dispenser/link/GwoStatus.h"


namespace {

// Refusal settles a pending issue without raising successes or errors.
enum class Book { None, Success, Failure, Refusal };
enum class Can { Yes, No, UnlessEmpty };

// Path lines as "q1 q2 q3" digits; null leaves them unchanged, "p" defers to the path step.
struct StateRow {
    char code;
    const char* text;
    const char* manualPath;
    Can canIssue;
    const char* timedPath;
    Book book;
};

// State '0' has no timed path because the timed decode chooses it from the hopper code.
constexpr StateRow kStates[] = {
    {'0', "等待发卡", "100", Can::UnlessEmpty, nullptr, Book::None},
    {'1', "正在发卡", "010", Can::No, nullptr, Book::None},
    {'2', "等待取卡", "001", Can::No, "001", Book::None},
    {'3', "发卡成功", "000", Can::Yes, "000", Book::Success},
    {'4', "发卡错误", "000", Can::No, "000", Book::Failure},
    {'5', "卡巳预发", nullptr, Can::No, nullptr, Book::None},
    {'6', "发卡命令不能执行", nullptr, Can::No, nullptr, Book::Refusal},
};

struct HopperRow {
    char code;
    const char* text;  // null: none
    bool upper;
    bool lower;
};

constexpr HopperRow kHoppers[] = {
    {'0', nullptr, true, true},
    {'1', "卡箱预空", false, true},
    {'2', "卡箱空", false, false},
};

const StateRow* stateRow(char c)
{
    for (const auto& r : kStates)
        if (r.code == c) return &r;
    return nullptr;
}

const HopperRow* hopperRow(char c)
{
    for (const auto& r : kHoppers)
        if (r.code == c) return &r;
    return nullptr;
}

// Needs a non-null string of three digits; "010" gives false, true, false.
std::array<bool, 3> pathOf(const char* digits) { return {digits[0] == '1', digits[1] == '1', digits[2] == '1'}; }

void applyHopper(const HopperRow* h, GwoStatusView& v)
{
    if (!h) return;
    if (h->text) v.texts << QString::fromUtf8(h->text);
    v.upperStack = h->upper;
    v.lowerStack = h->lower;
}

// Clearing AutoRunGWO makes a later call do nothing, so a run asks for its stop once and
// stopFromHopper keeps the step that caused it.
void stopRun(GwoBook& book, GwoStatusView& v, bool hopperStep)
{
    if (!book.AutoRunGWO) return;
    book.AutoRunGWO = false;
    v.stopRun = true;
    v.stopFromHopper = hopperStep;
}

void keepBook(Book kind, GwoBook& book, const GwoRunLimit& limit, GwoStatusView& v, bool hopperStep = false)
{
    switch (kind) {
    case Book::None: return;
    case Book::Success:
        // The device may report '3' on several polls; the first clears the pending flag and the
        // rest return here.
        if (!book.DCPendingGWO || book.DCCountedGWO) return;
        ++book.successes;
        book.DCPendingGWO = false;
        book.updateRate();
        book.DCCountedGWO = true;
        if (!book.AutoRunGWO) return;
        ++book.AutoCountGWO;
        v.startReissue = true;
        // With a limit of 5, the fourth success tests 5 < 5 and the run goes on, while the fifth
        // tests 5 < 6 and stops it. startReissue is already set by then, so the view carries both
        // requests.
        if (limit.ticked && limit.number < int64_t(book.AutoCountGWO) + 1) stopRun(book, v, hopperStep);
        return;
    case Book::Failure:
        if (!book.DCPendingGWO) return;
        ++book.errors;
        book.DCPendingGWO = false;
        book.updateRate();
        stopRun(book, v, hopperStep);
        return;
    case Book::Refusal:
        if (!book.DCPendingGWO) return;
        book.DCPendingGWO = false;
        book.updateRate();
        stopRun(book, v, hopperStep);
        return;
    }
}

}  // namespace

// The issue and run flags and AutoCountGWO are left alone.
void GwoBook::clearCounters()
{
    commands = successes = errors = 0;
    rate = QStringLiteral("0");
}

void GwoBook::updateRate()
{
    if (commands == 0) return;
    // One error in three commands gives "33.3333333333333".
    rate = QString::number(double(errors) / double(commands) * 10000.0 / 100.0, 'g', 15);
}

GwoStatusView decodeManualGWO(char state, char hopper)
{
    GwoStatusView v;
    if (const StateRow* s = stateRow(state)) {
        v.texts << QString::fromUtf8(s->text);
        if (s->manualPath) v.path = pathOf(s->manualPath);
    }
    applyHopper(hopperRow(hopper), v);
    return v;
}

GwoStatusView decodeTimedGWO(char state, char hopper, GwoBook& book, const GwoRunLimit& limit)
{
    GwoStatusView v;
    const bool empty = hopper == '2';
    if (const StateRow* s = stateRow(state)) {
        // With an empty hopper, state '0' would wrongly announce readiness, so its text is left
        // out.
        if (s->canIssue != Can::UnlessEmpty || !empty) v.texts << QString::fromUtf8(s->text);
        switch (s->canIssue) {
        case Can::Yes: book.CanIssueGWO = true; break;
        case Can::No: book.CanIssueGWO = false; break;
        case Can::UnlessEmpty: if (!empty) book.CanIssueGWO = true; break;
        }
        keepBook(s->book, book, limit, v);
        if (s->timedPath) v.path = pathOf(s->timedPath);
        // An error drops the counted mark, which would otherwise block the next success.
        if (state == '4') book.DCCountedGWO = false;
    }
    applyHopper(hopperRow(hopper), v);
    if (empty) {
        v.disableIssue = true;
        book.CanIssueGWO = false;
        // An empty hopper ends an issue that is still pending. If the state step has already
        // settled it, this call changes nothing.
        keepBook(Book::Refusal, book, limit, v, true);
    }
    // Hopper '0' or '1' lights the first path line, an unknown code clears all three, and '2'
    // leaves the path unset.
    if (state == '0' && !empty) v.path = pathOf(hopper == '0' || hopper == '1' ? "100" : "000");
    return v;
}
