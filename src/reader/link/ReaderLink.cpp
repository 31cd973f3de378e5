/*
 * Carries out one command exchange with the reader and reports how it ended. SendReaderCommand
 * sends the frame, waits for ACK, answers with ENQ, then reads a three-byte header and the body
 * whose length that header gives; a step that times out ends the chain. The traffic goes to the
 * sink's monitor as each outcome is reached. Link and data boxes are held back until the exchange
 * is over and the traffic is recorded.
 */
#include "reader/link/ReaderLink.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/link/MonitorFormat.h"
#include "reader/link/ReaderBoxes.h"

#include <QFile>

namespace {

std::vector<uint8_t> bytesOf(const QByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// The port writes what it is given before it returns: the bytes need no copy of their own.
QByteArray viewOf(const uint8_t* bytes, size_t n) { return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(n)); }

// A named byte, because viewOf needs an address to point at.
const uint8_t kEnq = ENQ;

// A fault inside the exchange that is neither a link outcome nor a port error.
struct DataFault {};

}  // namespace

ReaderLink::ReaderLink(CommPort& port, Clock& clock, Ui& ui, ReaderMonitorSink& sink)
    : port_(port), clock_(clock), ui_(ui), sink_(sink) {}

int16_t ReaderLink::SendReaderCommand(const std::vector<uint8_t>& frame, int count, ReaderReply& reply)
{
    // Reset before the port check, so a refused command does not leave the previous exchange's
    // time standing.
    sink_.setTimeStr(QStringLiteral("0"));
    if (PortReady != kTrue) {
        ShowPortNotSet(ui_);
        return kExchangeFailed;
    }

    // Tells the CommError handler how far the exchange got: the same port fault is reported as a
    // link error in Awaiting and as a data error in the other stages.
    enum class Stage { Before, Awaiting, Body, Finishing } stage = Stage::Before;
    enum class Box { None, Comm, Data } box = Box::None;
    int16_t result = kExchangeOk;
    int64_t start = clock_.ticks();
    auto elapsed = [&] { sink_.setTimeStr(QString::number(clock_.ticks() - start)); };

    try {
        if (!sink_.keepRecord()) sink_.clearMonitor();
        // Bytes left over from an earlier exchange could otherwise be taken for this command's
        // ACK.
        port_.setInBufferCount(0);
        port_.setOutBufferCount(0);
        port_.setInputLen(1);
        // count may be smaller than the frame, which sends a prefix. A count outside the frame is
        // refused here, before any byte goes out.
        if (count < 0 || size_t(count) > frame.size()) throw DataFault{};
        const std::vector<uint8_t> send(frame.begin(), frame.begin() + count);
        start = clock_.ticks();
        // Set before Output, so a fault while sending already counts as a link failure.
        stage = Stage::Awaiting;
        port_.Output(viewOf(send.data(), send.size()));

        if (!port_.WaitForInput(1, kAckTimeoutMs)) {  // outcome A
            elapsed();
            sink_.appendMonitor(sdLine(send));
            result = kExchangeFailed;
            box = Box::Comm;
        } else if (const QByteArray first = port_.Input(); uint8_t(first.at(0)) != ACK) {  // outcome B
            elapsed();
            sink_.appendMonitor(sdLine(send) + QStringLiteral("RD: ") + hexByte(uint8_t(first.at(0))) + QStringLiteral("\r\n"));
            result = kExchangeFailed;
            box = Box::Comm;
        } else {
            port_.Output(viewOf(&kEnq, 1));
            port_.setInputLen(3);
            if (!port_.WaitForInput(3, kHeaderTimeoutMs)) {  // outcome C
                elapsed();
                sink_.appendMonitor(sdLine(send) + handshakeLines());
                result = kExchangeFailed;
                box = Box::Comm;
            } else {
                const std::vector<uint8_t> header = bytesOf(port_.Input());
                stage = Stage::Body;
                // The header's second and third bytes hold the text length, high byte first; two
                // more bytes follow the text, the last being the check byte. Lengths 01 04 give
                // 256 + 4 + 2 = 262 bytes to wait for.
                const int need = 256 * header[1] + header[2] + 2;
                port_.setInputLen(0);
                const bool complete = port_.WaitForInput(need, kBodyTimeoutMs);
                if (!complete) {  // outcome D
                    elapsed();
                    sink_.appendMonitor(sdLine(send) + handshakeLines() + QStringLiteral("RD: ") +
                                        hexByte(header[0]) + QLatin1Char(' ') + hexByte(header[1]) + QLatin1Char(' ') +
                                        hexByte(header[2]) + QLatin1Char(' '));
                    result = kExchangeFailed;
                    box = Box::Comm;
                } else {
                    const std::vector<uint8_t> body = bytesOf(port_.Input());
                    const size_t n = body.size();
                    stage = Stage::Finishing;
                    elapsed();
                    std::vector<uint8_t> all;
                    all.reserve(header.size() + n);
                    all.insert(all.end(), header.begin(), header.end());
                    all.insert(all.end(), body.begin(), body.end());
                    QString lines = sdLine(send);
                    lines += handshakeLines();
                    lines += rdLine(all);
                    sink_.appendMonitor(lines);
                    // The check byte is the XOR of all bytes before it, header included. For
                    // header 02 00 02 and body 32 30 03 01, x is 00 after the header, then 32, 02
                    // and 01, which matches the last byte.
                    uint8_t x = header[0] ^ header[1] ^ header[2];
                    for (size_t i = 0; i + 1 < n; ++i) x ^= body[i];
                    if (n > size_t(kReplyBufferSize)) {
                        // More than the reply buffer holds: refused like a corrupt frame; the
                        // monitor shows what arrived and the caller stops silently.
                        result = kExchangeFailed;
                    } else if (x != body[n - 1]) {  // outcome E
                        result = kExchangeFailed;
                    } else {
                        // count covers the whole body, len just the text: the four-byte body 32 30
                        // 03 01 gives count 4 and len 2.
                        reply.count = int16_t(n);
                        reply.len = int16_t(need - 2);
                        std::copy(body.begin(), body.end(), reply.buf.begin());
                        // A refusal from the reader is still a complete exchange, so reply stays
                        // filled. Its box is shown here and box remains None, which avoids a
                        // second one. A body too short to hold an error code is shown as 0xFF.
                        if (reply.buf[0] == 'N') {
                            result = kExchangeNegative;
                            ShowReaderError(ui_, n > 2 ? reply.buf[2] : 0xFF);
                        }
                    }
                }
            }
        }
    } catch (const CommError& e) {
        // A vanished device is a link failure wherever it shows; other port faults count as
        // the link's only while a reply is awaited.
        box = (stage == Stage::Awaiting || e.code() == CommError::DeviceIO) ? Box::Comm : Box::Data;
    } catch (const DataFault&) {
        box = Box::Data;
    }

    if (sink_.recordToFile()) WriteCommRecord(sink_.monitorText());
    if (box == Box::Comm) ShowCommError(ui_);
    if (box == Box::Data) ShowDataError(ui_);
    return result;
}

// The file is opened for each call and closed when f goes out of scope, so it is not held open
// between exchanges. Append mode creates it if it does not exist.
void appendRecordLine(const QString& path, const QString& text)
{
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write((text + QStringLiteral("\r\n")).toUtf8());
}

void ReaderLink::WriteCommRecord(const QString& text) { appendRecordLine(sink_.recordFilePath(), text); }

void ReaderLink::WaitTicks(int64_t ms) { clock_.sleepMs(ms); }
