#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QWidget;

// The three track boxes of the magnetic page, their length captions and the per-track counters
// kept in label captions. Every magnetic read reply, single or from a continuous test, is shown
// and counted in these.
struct MagTrackBoxes {
    std::array<QPlainTextEdit*, 3> TrackText{};  // Track1Text1 .. Track3Text1
    std::array<QLabel*, 3> TrackLen{};           // TrackLen(1) .. TrackLen(3)
    // Track t (0-based) has reads at 3t, errors at 3t+1 and the error rate at 3t+2.
    std::array<QLabel*, 9> MCErrorNumS{};
    // Track t (0-based) has the kinds STX, ETX, Parity, LRC and BLANK at 5t to 5t+4.
    std::array<QLabel*, 15> MCErrorNumS11{};
};

// Creates the boxes, captions and counters, named as the page knows them, all under parent;
// the page lays them out.
MagTrackBoxes makeMagTrackBoxes(QWidget* parent);

// What a parse met on each track: the status character, or -1 when the reply had no field for it.
struct TrackParse {
    std::array<int, 3> status{{-1, -1, -1}};
    bool anyReadError() const { return status[0] == 'N' || status[1] == 'N' || status[2] == 'N'; }
};

// Shows a read reply body (the bytes after LL, ending in ETX and BCC; n of them) in the track
// boxes and counts it. binary shows 'Y' data as bit characters. Fewer than 6 bytes change
// nothing. A track whose field is missing (no separator before it) is left as it was. Throws
// std::runtime_error when a counter caption is not a number; what was written before stays.
TrackParse ParseTrackReply(MagTrackBoxes& boxes, const uint8_t* body, int n, bool binary);
inline TrackParse ParseTrackReply(MagTrackBoxes& boxes, const QByteArray& body, bool binary)
{
    return ParseTrackReply(boxes, reinterpret_cast<const uint8_t*>(body.constData()), int(body.size()), binary);
}

// Empties the three boxes and sets the length captions to "0位"; counters stay.
void ClearTrackText(MagTrackBoxes& boxes);
// Sets every per-track counter and error-kind counter to "0".
void ClearTrackCounters(MagTrackBoxes& boxes);

// A track box's text with its line breaks as CR LF, as it was put there.
QString trackBoxText(const QPlainTextEdit* box);
void setTrackBoxText(QPlainTextEdit* box, const QString& text);

// A rate in the general number format: at most 15 significant digits, unrounded otherwise.
QString generalNumberText(double value);
