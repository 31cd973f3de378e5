#pragma once
#include <cstdint>
#include <vector>

class ReaderContext;

// One status character and the text of its box.
struct StatusText {
    char status;
    const char* text;
};

// How a command's reply is judged: the status character's offset, and the information box of
// each character under one title. A character not listed shows nothing.
struct CommandOutcome {
    int statusOffset;
    const char* title;
    std::vector<StatusText> texts;
};

// The reader command convention: sends the frame (check byte in place) with a fresh reply and,
// when the exchange returned 0 with a reply, shows the box of the status character. Returns the
// status character, or -1 when the exchange stopped (it has reported why) or the reply is too
// short to hold one.
int runCommand(ReaderContext& ctx, const std::vector<uint8_t>& frame, const CommandOutcome& outcome);
