#pragma once
#include "platform/Text.h"

#include <QString>
#include <cstdint>
#include <vector>

// Monitor lines of the reader exchange. Bytes are "HH " each; long runs break with CR LF and an
// indent: the SD line after its 24th byte and every 25 after (7 spaces), the RD line after its
// 25th byte and every 25 after (8 spaces).
QString monitorBytes(const uint8_t* bytes, size_t n, int firstBreak, int every, int indent);
QString sdLine(const std::vector<uint8_t>& sent);            // "SD: ..." CR LF
QString handshakeLines();                                    // "RD: 06" CR LF "SD: 05" CR LF
QString rdLine(const std::vector<uint8_t>& headerAndBody);   // "RD: ..." CR LF CR LF
