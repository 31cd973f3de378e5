#pragma once
#include "platform/Ui.h"
#include "reader/link/ReaderLink.h"

#include <QString>

// A user interface that answers every box with OK and runs no dialog.
struct NullUi : Ui {
    MsgResult msgBox(const QString&, MsgIcon, const QString&, MsgButtons) override { return MsgResult::Ok; }
    int runModal(QDialog&) override { return 0; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    bool openInEditor(const QString&, int*, QString*) override { return false; }
    QString environment(const QString&) override { return {}; }
    QString programFolder() override { return {}; }
};

// A monitor that keeps only the last exchange, and no record.
struct NullSink : ReaderMonitorSink {
    QString text;
    bool keepRecord() override { return false; }
    QString monitorText() override { return text; }
    void clearMonitor() override { text.clear(); }
    void appendMonitor(const QString& t) override { text += t; }
    void setTimeStr(const QString&) override {}
    bool recordToFile() override { return false; }
    QString recordFilePath() override { return {}; }
};
