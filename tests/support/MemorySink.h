/*
 * Tests set keep, recording and path to steer an exchange, then read what it wrote from monitor
 * and timeStr.
 */
#pragma once
#include "reader/link/ReaderLink.h"

// The six console fields an exchange touches, kept in memory.
struct MemorySink : ReaderMonitorSink {
    bool keep = false;
    QString monitor;
    // The mark shows that setTimeStr was not called, unlike an empty text.
    QString timeStr = QStringLiteral("?");
    bool recording = false;
    QString path;
    bool keepRecord() override { return keep; }
    QString monitorText() override { return monitor; }
    void clearMonitor() override { monitor.clear(); }
    void appendMonitor(const QString& t) override { monitor += t; }
    void setTimeStr(const QString& t) override { timeStr = t; }
    bool recordToFile() override { return recording; }
    QString recordFilePath() override { return path; }
};

