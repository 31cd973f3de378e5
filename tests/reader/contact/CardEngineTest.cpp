/*
 * Drives RunCardCommand with hand-built CardCommand rows and checks the frame that reaches the
 * simulated reader, the boxes shown and the text left in the grid. The fixture supplies one write
 * row and one read row, both fed from a combo box and two line edits of its own; a test changes
 * those boxes or the row, scripts or faults the reader's answer, then runs the row. Together the
 * tests pin the order of work: the grid and the boxes first, then the port, then the exchange, and
 * last the status letter that picks the box.
 */
#include "ContactFixture.h"

#include "reader/contact/CardEngine.h"
#include "reader/link/ReaderBoxes.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

// Opens the command body and the scripted reply body alike; script() also uses it to select the
// commands that get the reply.
constexpr uint8_t kCls = 0x3E;
// Shown for a value that cannot be turned into a byte, for a length or a reply that runs past the
// grid, and when a success hook throws CardDataError.
const QString kDataError = QStringLiteral("错误：请检查数据是否合法");
const QString kFillFirst = QStringLiteral("请先输入要写的数据");

// Rows of the kinds the card families use, on boxes of the test's own.
class CardEngine : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        list.addItems({QStringLiteral("一区"), QStringLiteral("二区")});
        // setEditText works only on an editable combo box, and a test needs it to enter a zone
        // that is not among the rows.
        list.setEditable(true);
        address.setText(QStringLiteral("10"));
        length.setText(QStringLiteral("03"));
        zones = {{QStringLiteral("一区"), 0x30}, {QStringLiteral("二区"), 0x31}};
    }
    // The body is class, op, the three parameters in their order, then as many cells as the length
    // box asks for. With the SetUp values and the first zone that is 3E 33 30 10 03 and three
    // cells.
    CardCommand writeRow()
    {
        CardCommand c;
        c.title = QStringLiteral("写数据");
        c.cls = kCls;
        c.op = 0x33;
        c.params = {CardParam::choice(&list, zones, QStringLiteral("错误的区号数据")), CardParam::fromBox(&address),
                    CardParam::fromBox(&length)};
        c.grid = CardCommand::Grid::WriteFrom;
        c.lengthBox = &length;
        c.lengthLimit = 0x20;
        c.limitText = QStringLiteral("数据长度有误");
        // Counted from the class byte: in the reply 3E 33 00 'Y' the letter is at offset 3.
        c.statusAt = 3;
        c.outcomes = {{'Y', QStringLiteral("写数据成功")}, {'N', QStringLiteral("写数据失败")}};
        return c;
    }
    CardCommand readRow()
    {
        CardCommand c;
        c.title = QStringLiteral("读数据");
        c.cls = kCls;
        c.op = 0x32;
        c.params = {CardParam::choice(&list, zones, QStringLiteral("错误的区号数据")), CardParam::fromBox(&address),
                    CardParam::fromBox(&length)};
        c.grid = CardCommand::Grid::ReadInto;
        // Six bytes come before the card's data, so a reply body of nine bytes fills three cells.
        c.dataAt = 6;
        c.statusAt = 3;
        c.outcomes = {{'Y', QStringLiteral("读数据成功")}, {'N', QStringLiteral("读数据失败")}};
        return c;
    }
    void run(const CardCommand& c) { RunCardCommand(*main, grid(), c); }
    // Runs the row and expects exactly one box with this text and nothing sent.
    void expectRefused(const CardCommand& c, const QString& text)
    {
        ui.clear();
        sim->clearReceived();
        run(c);
        EXPECT_EQ(ui.onlyBoxText(), text);
        EXPECT_TRUE(framesSent().empty());
    }

    // The rows refer to these widgets by address and read them when they run, so they must live as
    // long as the test, not just as long as the function that builds a row.
    QComboBox list;
    QLineEdit address, length;
    std::vector<std::pair<QString, uint8_t>> zones;
};

// Repairs one mistake at a time, so each new refusal shows which check comes next: length, limit,
// filled cells, zone, address.
TEST_F(CardEngine, WritePreChecksRunInOrderAndARefusalSendsNothing)
{
    connect();
    script(kCls, {kCls, 0x33, 0x00, 'Y'});
    const CardCommand c = writeRow();
    // Everything wrong at once: the length box is looked at first.
    length.clear();
    address.clear();
    list.setEditText(QStringLiteral("九区"));
    cell(2)->setText(QStringLiteral("7"));
    expectRefused(c, kDataError);
    // Hexadecimal 21 is 33, one above the row's limit of 0x20, which is 32.
    length.setText(QStringLiteral("21"));
    fillCells(128);
    expectRefused(c, QStringLiteral("数据长度有误"));  // the limit comes before the cells
    length.setText(QStringLiteral("03"));
    // A length of 3 needs cells 0 to 2, and a single digit in the last of them counts as not
    // filled.
    cell(2)->setText(QStringLiteral("7"));
    expectRefused(c, kFillFirst);
    cell(2)->setText(QStringLiteral("C3"));
    expectRefused(c, QStringLiteral("错误的区号数据"));
    list.setCurrentIndex(1);
    expectRefused(c, kDataError);  // the address box
    address.setText(QStringLiteral("1"));
    // Two characters pass the test for filled cells, so this is caught only when the cell is
    // converted to a byte.
    cell(1)->setText(QStringLiteral("ZZ"));  // pasted, not hexadecimal
    expectRefused(c, kDataError);
    cell(1)->setText(QStringLiteral("b2"));

    ui.clear();
    run(c);
    // The count 00 08 covers the class byte to the last cell; STX, the count itself, ETX and the
    // check byte are outside it. The address typed as 1 goes out as 01, and the cell b2 as B2.
    EXPECT_EQ(lastFrame(), withBcc({0x02, 0x00, 0x08, kCls, 0x33, 0x31, 0x01, 0x03, 0x5A, 0xB2, 0xC3, 0x03}));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("写数据成功"));
    EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("写数据"));
    EXPECT_EQ(ui.boxes.at(0).icon, MsgIcon::Information);
}

TEST_F(CardEngine, WriteLongerThanTheGrid)
{
    connect();
    CardCommand c = writeRow();
    // Minus one switches the row's own limit off (even the length 0 below passes), so the size of
    // the grid is what stops a long write.
    c.lengthLimit = -1;
    // Hexadecimal 81 is 129, one more than the 128 cells: every cell is filled, and the index
    // after the last must be refused, not read.
    length.setText(QStringLiteral("81"));
    fillCells(128);
    expectRefused(c, kDataError);
    // Cell 100 lies before the end of the grid, so the blank is reported instead of the overrun.
    cell(100)->clear();
    expectRefused(c, kFillFirst);
    length.setText(QStringLiteral("0"));  // no cell is looked at
    grid().clear();
    run(c);
    EXPECT_EQ(lastFrame(), withBcc({0x02, 0x00, 0x05, kCls, 0x33, 0x30, 0x10, 0x00, 0x03}));
}

// There is no connect() here, so no port is set. The two refusals show the order: grid emptied,
// boxes converted, port tested.
TEST_F(CardEngine, ReadEmptiesTheGridBeforeItsOwnRefusalsAndThePortTest)
{
    const CardCommand c = readRow();
    fillCells(128);
    expectRefused(c, QStringLiteral("请先设置串口"));
    EXPECT_EQ(cells(0, 2), QStringLiteral(" "));
    fillCells(5);
    address.clear();
    expectRefused(c, kDataError);  // reported even while no port is set
    EXPECT_EQ(cell(4)->text(), QString());
}

TEST_F(CardEngine, LinkFailuresAndNegativeRepliesEndSilently)
{
    connect();
    const CardCommand c = readRow();
    struct Case {
        const char* name;
        ReaderSim::Fault fault;
        std::vector<QString> boxes;  // the exchange's own, nothing more
    };
    const QString comm = commErrorText();
    const Case cases[] = {
        {"no acknowledgement", {ReaderSim::FaultKind::Silence}, {comm}},
        {"NAK", {ReaderSim::FaultKind::Nak}, {comm}},
        {"no reply", {ReaderSim::FaultKind::NoReply}, {comm}},
        {"short body", {ReaderSim::FaultKind::ShortBody, 4}, {comm}},
        {"bad check byte", {ReaderSim::FaultKind::BadBcc}, {}},
        {"negative, code 1", {ReaderSim::FaultKind::Negative, 1}, {QStringLiteral("参数错误")}},
        {"negative, code 3", {ReaderSim::FaultKind::Negative, 3}, {}},
    };
    // A complete success reply that would put AA, BB and CC in the cells, so blank cells and
    // missing success boxes below are due to the fault alone.
    script(kCls, {kCls, 0x32, 0x00, 'Y', 0x10, 0x03, 0xAA, 0xBB, 0xCC});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.clear();
        fillCells(3);
        sim->injectNext(k.fault);
        run(c);
        std::vector<QString> shown;
        for (const auto& b : ui.boxes) shown.push_back(b.text);
        EXPECT_EQ(shown, k.boxes);
        EXPECT_EQ(cells(0, 3), QStringLiteral("  "));
    }
}

TEST_F(CardEngine, AReplyLongerThanTheGridFillsItAndEndsInADataError)
{
    connect();
    std::vector<uint8_t> body{kCls, 0x32, 0x00, 'Y', 0x00, 0x00};
    for (int i = 0; i < 130; ++i) body.push_back(uint8_t(i));
    script(kCls, body);
    run(readRow());
    EXPECT_EQ(ui.onlyBoxText(), kDataError);
    // The whole data part is kept, two bytes more than the grid can show; the data error then
    // takes the place of the success box.
    EXPECT_EQ(ICReadData.size(), 130u);
    EXPECT_EQ(cell(0)->text(), QStringLiteral("00"));
    EXPECT_EQ(cell(127)->text(), QStringLiteral("7F"));
}

TEST_F(CardEngine, TheStatusLetterCountsOnlyAtItsOwnOffset)
{
    connect();
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        QString box;  // empty: no box
        QString firstCell;
    };
    // In the first four rows 0x42 sits at offset 6, where the read row takes its data. The first
    // cell therefore tells whether the data was accepted, and only 'Y' at offset 3 lets it
    // through.
    const Case cases[] = {
        {"letter at its offset", {kCls, 0x32, 0x00, 'Y', 0, 0, 0x42}, QStringLiteral("读数据成功"), QStringLiteral("42")},
        {"failure letter at its offset", {kCls, 0x32, 'Y', 'N', 0, 0, 0x42}, QStringLiteral("读数据失败"), QString()},
        {"right letter, wrong offset", {kCls, 0x32, 'Y', 0x00, 0, 0, 0x42}, QString(), QString()},
        {"letter without a text", {kCls, 0x32, 0x00, 'W', 0, 0, 0x42}, QString(), QString()},
        // Offset 3 of this reply is its ETX, which is no status letter.
        {"reply too short", {kCls, 0x32, 'Y'}, QString(), QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.clear();
        script(kCls, k.body);
        run(readRow());
        EXPECT_EQ(ui.boxes.size(), k.box.isEmpty() ? 0u : 1u);
        // A missing box is already reported by the count above; the test here just keeps the index
        // valid.
        if (!k.box.isEmpty() && !ui.boxes.empty()) {
            EXPECT_EQ(ui.boxes[0].text, k.box);
        }
        EXPECT_EQ(cell(0)->text(), k.firstCell);
    }
}

TEST_F(CardEngine, OtherParameterKindsHooksAndPerLetterTitles)
{
    connect();
    QRadioButton first, second;
    // The option sends the byte paired with the checked button, hence 0x32 and not 0x30 in the
    // frame.
    second.setChecked(true);
    std::vector<uint8_t> kept{0x5C, 0x5D};
    CardCommand c;
    c.title = QStringLiteral("验证密码");
    c.cls = kCls;
    c.op = 0x31;
    c.params = {CardParam::option({{&first, 0x30}, {&second, 0x32}}), CardParam::from([&] { return kept; }),
                CardParam::fixed(0x7E)};
    c.statusAt = 3;
    // The third member replaces the row's title for this letter only.
    c.outcomes = {{'Y', QStringLiteral("验证密码成功")}, {'W', QStringLiteral("卡不在IC卡操作位置上"), QStringLiteral("校验密码")}};
    script(kCls, {kCls, 0x31, 0x32, 'W'});
    run(c);
    EXPECT_EQ(lastFrame(), withBcc({0x02, 0x00, 0x06, kCls, 0x31, 0x32, 0x5C, 0x5D, 0x7E, 0x03}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("校验密码"));

    // Hooks: work before the box, the success text from the reply, work once the box is closed.
    std::vector<QString> order;
    c.onSuccess = [&](const ReaderReply&) { order.push_back(QStringLiteral("before")); };
    // Takes precedence over the text listed for 'Y'. The byte after the letter, 0x07 at offset 4,
    // becomes the 7 in the box.
    c.successText = [&](const ReaderReply& r) {
        order.push_back(QStringLiteral("text"));
        return QStringLiteral("成功 %1").arg(r.status(4));
    };
    // The count is 1 only if the success box has been shown before this hook runs.
    c.afterSuccess = [&](const ReaderReply&) { order.push_back(QString::number(ui.boxes.size())); };
    ui.clear();
    script(kCls, {kCls, 0x31, 0x32, 'Y', 0x07});
    run(c);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功 7"));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("text"), QStringLiteral("1")}));

    // A hook that finds the reply unfit ends the command with the data box instead.
    c.onSuccess = [](const ReaderReply&) { throw CardDataError{}; };
    ui.clear();
    run(c);
    EXPECT_EQ(ui.onlyBoxText(), kDataError);
}

TEST_F(CardEngine, HexadecimalBoxes)
{
    EXPECT_EQ(hexTextByte(QStringLiteral("7")), 0x07);
    EXPECT_EQ(hexTextByte(QStringLiteral("fF")), 0xFF);
    // A looser parser would let several of these through, such as the padded digit, the signed one
    // and the full-width one.
    for (const char* bad : {"", "G1", " 1", "100", "+1", "１"})
        EXPECT_THROW(hexTextByte(QString::fromUtf8(bad)), CardDataError) << bad;
}

}  // namespace
