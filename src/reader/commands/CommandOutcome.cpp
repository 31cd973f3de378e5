/*
 * Sends one command frame and turns the reply's status character into an information box and a
 * return value.
 */
#include "reader/commands/CommandOutcome.h"

#include "platform/Ui.h"
#include "reader/link/ReaderContext.h"

int runCommand(ReaderContext& ctx, const std::vector<uint8_t>& frame, const CommandOutcome& outcome)
{
    ReaderReply reply;
    if (ctx.exchange(frame, reply) != kExchangeOk || reply.count == 0) return -1;
    const int status = reply.status(outcome.statusOffset);
    for (const StatusText& t : outcome.texts) {
        if (t.status == status) {
            ctx.ui().msgBox(QString::fromUtf8(t.text), MsgIcon::Information, QString::fromUtf8(outcome.title));
            break;
        }
    }
    // Returned even when no text matched, so callers can act on a status without a box.
    return status;
}
