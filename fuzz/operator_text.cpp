// The parsers of what the operator types (and of texts a device sends). Input: one byte
// choosing the parser, then its input; each row decodes the bytes as its parser takes them and
// checks the promises the result makes.
#include "dispenser/link/DispenserLine.h"
#include "FuzzInput.h"

#include "dispenser/link/GwoStatus.h"
#include "dispenser/link/HuvStatus.h"
#include "platform/Text.h"
#include "reader/console/CommandLine.h"
#include "reader/contact/ApduCore.h"
#include "reader/contact/CardEngine.h"
#include "reader/contactless/ValueBlock.h"
#include "reader/link/HexByteCell.h"
#include "reader/link/HexKeyFilter.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/TrackReply.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

QString utf8(const std::vector<uint8_t>& b) { return QString::fromUtf8(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

void commandLine(const std::vector<uint8_t>& input)
{
    const QString text = utf8(input);
    const CommandLine c = parseCommandLine(text);
    if (c.verdict != CommandLine::Verdict::Ok) {
        FUZZ_CHECK(c.frame.empty());
        return;
    }
    const std::vector<uint8_t>& f = c.frame;
    FUZZ_CHECK(f.size() >= 6 && f.size() <= size_t(kMaxCommandLineBytes) + 5);
    FUZZ_CHECK(f[0] == STX && f[f.size() - 2] == ETX);
    FUZZ_CHECK(size_t(256 * f[1] + f[2]) + 5 == f.size());
    FUZZ_CHECK(ReaderBcc(f) == f.back());
    FUZZ_CHECK(size_t(c.text.size() + 1) == 3 * (f.size() - 5));
}

bool upperHex(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')); }
bool anyHex(QChar c) { return upperHex(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')); }
bool bits(const QString& t)
{
    for (QChar c : t)
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return false;
    return true;
}

// A read reply body as the magnetic page shows it: [binary][body]. Each track's field is what
// lies between the separators (at most three fields, the last to the end of the data); the
// boxes, length captions and counters must show exactly what the fields say.
void trackReply(const std::vector<uint8_t>& input)
{
    static QWidget parent;
    static MagTrackBoxes boxes = makeMagTrackBoxes(&parent);
    if (input.empty()) return;
    const bool binary = input[0] & 1;
    const std::vector<uint8_t> body(input.begin() + 1, input.end());
    const int n = int(body.size());
    ClearTrackText(boxes);
    ClearTrackCounters(boxes);
    const QString kept = QStringLiteral("kept");
    for (QPlainTextEdit* box : boxes.TrackText) setTrackBoxText(box, kept);
    const TrackParse seen = ParseTrackReply(boxes, body.data(), n, binary);
    // No event loop runs here: what the boxes posted (layout, repaint) is handled now.
    QCoreApplication::sendPostedEvents();

    // The fields by a plain split of the data (offsets 5 to n-3) at the separators.
    std::array<int, 3> from{{-1, -1, -1}}, to{{-1, -1, -1}};  // status offset, one past the field
    if (n >= 6) {
        const int last = n - 3;
        int p = 5;
        for (int t = 0; t < 3 && p >= 0; ++t) {
            int e = p;
            while (t < 2 && e <= last && body[size_t(e)] != 0x1F) ++e;
            if (t == 2 || e > last) e = last + 1;
            from[size_t(t)] = p;
            to[size_t(t)] = e;
            p = e <= last ? e + 1 : -1;
        }
        for (int t = 0; t < 3; ++t)
            if (from[size_t(t)] > last) from[size_t(t)] = -1;
    }
    for (int t = 0; t < 3; ++t) {
        const int p = from[size_t(t)];
        const int status = p < 0 ? -1 : body[size_t(p)];
        FUZZ_CHECK(seen.status[size_t(t)] == status);
        const QString text = trackBoxText(boxes.TrackText[size_t(t)]);
        const auto counter = [&](int i) { return boxes.MCErrorNumS[size_t(3 * t + i)]->text(); };
        int kinds = 0;
        for (int k = 0; k < 5; ++k) kinds += boxes.MCErrorNumS11[size_t(5 * t + k)]->text().toInt();
        FUZZ_CHECK(counter(0) == QLatin1String(status == 'Y' || status == 'N' ? "1" : "0"));
        FUZZ_CHECK(counter(1) == QLatin1String(status == 'N' ? "1" : "0"));
        FUZZ_CHECK(kinds == (status == 'N' && to[size_t(t)] - p >= 2 && body[size_t(p + 1)] >= 0xE1 && body[size_t(p + 1)] <= 0xE5));
        if (status == 'Y') {
            // ASCII: one character per byte of the field; binary: four bits per upper-case hex digit.
            int length = to[size_t(t)] - p - 1;
            if (binary) {
                int digits = 0;
                for (int i = p + 1; i < to[size_t(t)]; ++i) digits += upperHex(QLatin1Char(char(body[size_t(i)])));
                length = 4 * digits;
                FUZZ_CHECK(bits(text) && text.size() == length);
            }
            FUZZ_CHECK(boxes.TrackLen[size_t(t)]->text() == QStringLiteral(" %1位").arg(length));
            FUZZ_CHECK(counter(2) == QLatin1String("0"));
        } else {
            FUZZ_CHECK(boxes.TrackLen[size_t(t)]->text() == QStringLiteral("0位"));
            if (status != 'N' && status != 'O' && status != 0) FUZZ_CHECK(text == kept);
        }
    }
}

// The value dialog's conversions and the value-block layout: [sector][value's 4 bytes][text].
void valueConversions(const std::vector<uint8_t>& input)
{
    FuzzInput in(input.data(), input.size());
    const uint8_t sector = in.byte();
    int32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw = int32_t(uint32_t(raw) << 8 | in.byte());
    const QString text = utf8(in.rest());

    // Bit strings: four bits per upper-case hex digit, back to the same digits, negation twice
    // is the same text, eight-bit padding keeps the text at its end.
    QString digits;
    for (QChar c : text)
        if (upperHex(c)) digits += c;
    const QString b = ASCII_to_bin(text);
    FUZZ_CHECK(bits(b) && b.size() == 4 * digits.size());
    FUZZ_CHECK(Bin_to_hex(b) == digits);
    FUZZ_CHECK(Bin_to_Not(Bin_to_Not(b)) == b && Bin_to_Not(b).size() == b.size());
    const QString padded = Double8Type(text);
    FUZZ_CHECK(padded.size() % 8 == 0 && padded.endsWith(text) && padded.size() - text.size() < 8);
    FUZZ_CHECK(Bin_to_hex(text).size() <= text.size() / 4);
    bool allHex = true;
    for (QChar c : text) allHex = allHex && upperHex(c);
    try {
        const double v = HEXtoDEC(text);
        FUZZ_CHECK(allHex && v >= 0);
        if (text.size() <= 12) FUZZ_CHECK(v == double(text.isEmpty() ? 0 : text.toLongLong(nullptr, 16)));
    } catch (const ValueDataError&) {
        FUZZ_CHECK(!allHex);
    }

    // A decimal box: any number it gives reads back from its own decimal text, and a plain
    // whole number in range is itself.
    if (const std::optional<int32_t> v = parseValueText(text)) {
        FUZZ_CHECK(parseValueText(QString::number(*v)) == v);
        bool whole = false;
        const qlonglong plain = text.trimmed().toLongLong(&whole, 10);
        if (whole) FUZZ_CHECK(plain == *v);
    } else {
        bool whole = false;
        const qlonglong plain = text.trimmed().toLongLong(&whole, 10);
        const QString t = text.trimmed();
        bool asciiDigits = !t.isEmpty();
        for (int i = 0; i < t.size(); ++i)
            asciiDigits = asciiDigits && ((t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) || (i == 0 && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))));
        if (whole && asciiDigits) FUZZ_CHECK(plain < INT32_MIN || plain > INT32_MAX);
    }

    // The block: the value, its complement, the value again, then address, ~address twice.
    const uint8_t address = blockAddress(sector % 40, text.left(2));
    const std::array<uint8_t, 16> block = ::valueBlock(raw, address);
    FUZZ_CHECK(readValue(block.data()) == uint32_t(raw));
    FUZZ_CHECK(std::equal(block.begin(), block.begin() + 4, block.begin() + 8));
    FUZZ_CHECK(block[12] == address && block[14] == address && block[13] == uint8_t(~address) && block[15] == uint8_t(~address));
    const std::array<uint8_t, 4> v = valueBytes(raw);
    FUZZ_CHECK(std::equal(v.begin(), v.end(), block.begin()));
    // One flipped bit in the copies is no value.
    std::array<uint8_t, 16> broken = block;
    broken[4 + (sector & 3)] ^= uint8_t(1u << (sector >> 5));
    FUZZ_CHECK(!readValue(broken.data()));

    // The address byte: a block of the sector (four in 0 to 31, sixteen in 32 to 39) lies in it;
    // any other text gives 0.
    const uint8_t s = sector % 40;
    const QString blockText = text.left(2);
    const bool valid = blockText.size() == 2 && blockText[0] == QLatin1Char('0') && upperHex(blockText[1]);
    if (!valid) {
        FUZZ_CHECK(address == 0);
    } else {
        const int k = blockText.mid(1).toInt(nullptr, 16);
        const int blocks = s < 32 ? 4 : 16;
        const int first = s < 32 ? 4 * s : 128 + 16 * (s - 32);
        FUZZ_CHECK(address == first + k);
        if (k < blocks) FUZZ_CHECK(address >= first && address < first + blocks);
        FUZZ_CHECK(trailerBlock(s) == blocks - 1);
    }
}

// A cell of the card grid (and every one-byte hex box of the memory-card pages): a byte for
// one or two hex digits, refused otherwise; the byte's own text reads back to it.
void hexCell(const std::vector<uint8_t>& input)
{
    const QString text = utf8(input);
    bool hex = !text.isEmpty() && text.size() <= 2;
    for (QChar c : text) hex = hex && anyHex(c);
    try {
        const uint8_t b = hexTextByte(text);
        FUZZ_CHECK(hex && b == text.toUInt(nullptr, 16));
        FUZZ_CHECK(hexTextByte(hexByte(b)) == b && hexByte(b).size() == 2);
        FUZZ_CHECK(DoubleType(text.toUpper()) == hexByte(b));
    } catch (const CardDataError&) {
        FUZZ_CHECK(!hex);
    }
    // A cell left with one character is padded to two; others are kept.
    static HexByteCell cell;
    cell.setText(text);
    if (text.size() <= 2 && cell.text() == text) {
        cell.complete();
        FUZZ_CHECK(cell.text() == (text.size() == 1 ? QLatin1Char('0') + text : text));
    }
}

// What each kind of hex box lets through of typed characters (Backspace passes all): [mode][characters].
void keyText(const std::vector<uint8_t>& input)
{
    if (input.empty()) return;
    const auto mode = HexKeyFilter::Mode(input[0] % 3);
    for (QChar c : utf8(std::vector<uint8_t>(input.begin() + 1, input.end()))) {
        const QChar got = HexKeyFilter::accept(c, mode);
        if (got.isNull()) continue;
        if (c == QLatin1Char('\b')) {  // Backspace passes every box
            FUZZ_CHECK(got == c);
            continue;
        }
        const bool digit = got >= QLatin1Char('0') && got <= QLatin1Char('9');
        if (mode == HexKeyFilter::Digits) FUZZ_CHECK(digit && got == c);
        else if (mode == HexKeyFilter::Hex) FUZZ_CHECK(upperHex(got) && got == c.toUpper());
        else FUZZ_CHECK((upperHex(got) && got == c.toUpper()) || (got == QLatin1Char(' ') && c == got));
    }
}

// The APDU box of the CPU, SAM and Type A/B dialogs: [profile][text]. A text the check lets
// through is either refused by the conversion or gives half as many bytes, which write back as
// the same text.
void apduText(const std::vector<uint8_t>& input)
{
    if (input.empty()) return;
    const int maxBytes = 1 + input[0] * 4;
    const QString text = utf8(std::vector<uint8_t>(input.begin() + 1, input.end()));
    const ApduTextCheck check = checkApduText(text, maxBytes);
    FUZZ_CHECK((check == ApduTextCheck::Empty) == text.isEmpty());
    FUZZ_CHECK((check == ApduTextCheck::Odd) == (text.size() % 2 == 1));
    const std::optional<std::vector<uint8_t>> bytes = apduBytes(text);
    bool hex = text.size() % 2 == 0;
    for (QChar c : text) hex = hex && anyHex(c);
    FUZZ_CHECK(bytes.has_value() == hex);
    if (bytes) {
        FUZZ_CHECK(int(bytes->size()) * 2 == text.size());
        FUZZ_CHECK(hexText(*bytes).remove(QLatin1Char(' ')) == text.toUpper());
        FUZZ_CHECK((check == ApduTextCheck::TooLong) == (int(bytes->size()) > maxBytes));
    }
}

// The dispensers' count boxes: the leading whole number, bounded however long the digits run.
void countBox(const std::vector<uint8_t>& input)
{
    const QString text = utf8(input);
    {
        const int64_t n = leadingNumber(text);
        FUZZ_CHECK(std::llabs(n) < 10000000000LL);
        // Up to nine digits after blanks and a sign, the number is those digits.
        int i = 0;
        while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
        const int sign = i;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
        int e = i;
        while (e < text.size() && text[e] >= QLatin1Char('0') && text[e] <= QLatin1Char('9')) ++e;
        const bool tabAfterBlanks = sign < text.size() && text[sign] == QLatin1Char('\t');
        if (e - i <= 9 && !tabAfterBlanks) FUZZ_CHECK(n == (e > i ? text.mid(sign, e - sign).toLongLong() : 0));
    }
}

// One row per parser; a new parser of operator text is one more row.
const std::function<void(const std::vector<uint8_t>&)> kParsers[] = {
    commandLine, trackReply, valueConversions, hexCell, keyText, apduText, countBox,
};

}  // namespace

// Fontconfig keeps what the first font lookup loads for good; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The track boxes and the grid cell are widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto& parse = kParsers[in.byte() % std::size(kParsers)];
    parse(in.rest());
    return 0;
}
