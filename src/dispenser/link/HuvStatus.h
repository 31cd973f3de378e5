#pragma once
#include <QChar>
#include <QStringList>
#include <array>
#include <cstdint>

// The card-position character of a ZAN-HUV/JEX status reply as a table: what the drawing
// shows, which texts the status list gets, and how the two recommendation flags are set.
namespace huv {

// How a decode sets (issue, capture) recommendations.
enum class Flags : uint8_t { Keep, FalseFalse, FalseTrue, TrueFalse, TrueTrue };

// Path line to show per issue target 0..6: 17..22 show that line alone, kAllHidden hides
// all six, kUnchanged leaves them.
constexpr int8_t kUnchanged = -1;
constexpr int8_t kAllHidden = 0;

struct PositionRow {
    char code;
    std::array<int8_t, 7> lineByTarget;
    bool hideStacks;
    QStringList texts;
    Flags ap;
    Flags rf;
};

// The row of a position character, or null for a character the dispenser does not use.
const PositionRow* positionRow(QChar code);


}  // namespace huv
