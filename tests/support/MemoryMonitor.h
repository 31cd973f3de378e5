/*
 * Appended text collects until clearMonitor empties it; a test sets keep to choose the answer
 * keepRecord gives.
 */
#pragma once
#include "dispenser/link/DispenserContext.h"

// A dispenser console's monitor kept in memory.
struct MemoryMonitor : DispenserMonitorSink {
    bool keep = false;
    QString text;
    bool keepRecord() override { return keep; }
    void clearMonitor() override { text.clear(); }
    void appendMonitor(const QString& t) override { text += t; }
    QString monitorText() override { return text; }
};
