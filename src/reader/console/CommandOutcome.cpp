/*
 * Sends one reader command, shows the box that belongs to the status character of the reply and
 * returns that character, or -1 when the exchange fails or the reply is empty.
 */
#include "reader/console/CommandOutcome.h"

#include "platform/Ui.h"
#include "reader/console/ReaderMain.h"

int runCommand(ReaderMain& main, const std::vector<uint8_t>& frame, const CommandOutcome& outcome)
{
    ReaderReply reply;
    if (main.exchange(frame, reply) != kExchangeOk || reply.count == 0) return -1;
    const int status = reply.status(outcome.statusOffset);
    // A status without an entry shows no box but is still returned.
    for (const StatusText& t : outcome.texts) {
        if (t.status == status) {
            main.ui().msgBox(QString::fromUtf8(t.text), MsgIcon::Information, QString::fromUtf8(outcome.title));
            break;
        }
    }
    return status;
}
