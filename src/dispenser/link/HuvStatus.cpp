/*
 * Looks up the position character of a status reply in a fixed table. positionRow scans the rows,
 * which are built on first use, and returns a pointer into them; it stays valid while the program
 * runs because the table never changes afterwards.
 */
#include "dispenser/link/HuvStatus.h"

#include <vector>

namespace huv {

namespace {

constexpr int8_t U = kUnchanged;
constexpr std::array<int8_t, 7> any(int8_t line) { return {line, line, line, line, line, line, line}; }

const std::vector<PositionRow>& rows()
{
    static const QString full = QStringLiteral("卡箱空");
    static const std::vector<PositionRow> table{
        {'0', any(kAllHidden), false, {}, Flags::TrueFalse, Flags::TrueFalse},
        {'1', {U, U, U, 21, U, 22, U}, false, {QStringLiteral("卡停在卡机口")}, Flags::FalseTrue, Flags::FalseTrue},
        {'2', {U, U, 19, U, U, U, U}, false, {}, Flags::FalseTrue, Flags::Keep},
        {'3', {U, U, U, U, 20, U, U}, false, {QStringLiteral("卡停在读卡位置")}, Flags::TrueTrue, Flags::FalseTrue},
        {'4', any(17), false, {QStringLiteral("卡巳预发"), QStringLiteral("等待发卡")}, Flags::TrueFalse, Flags::TrueFalse},
        {'6', {U, 18, 18, U, U, U, U}, false, {}, Flags::FalseTrue, Flags::Keep},
        {'8', any(kAllHidden), true, {full}, Flags::FalseFalse, Flags::FalseFalse},
        {'9', any(22), true, {full}, Flags::FalseTrue, Flags::FalseTrue},
        {'A', any(19), false, {}, Flags::TrueTrue, Flags::Keep},
        {'B', any(20), false, {full}, Flags::TrueTrue, Flags::FalseTrue},
        {'C', any(17), false, {full}, Flags::TrueTrue, Flags::FalseTrue},
        {'E', any(18), false, {full}, Flags::TrueTrue, Flags::FalseTrue},
    };
    return table;
}

}  // namespace

const PositionRow* positionRow(QChar code)
{
    for (const PositionRow& r : rows())
        if (QChar(QLatin1Char(r.code)) == code) return &r;
    // Characters such as '5', '7' and 'D' have no row, so callers must test for null.
    return nullptr;
}
}  // namespace huv
