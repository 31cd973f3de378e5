#pragma once
// What the benchmarks share: a simulator served on a pseudo-terminal from a thread of its own,
// a Ui that shows nothing and a monitor that keeps its text.
#include "platform/Ui.h"
#include "reader/link/ReaderLink.h"
#include "tests/support/PtyServer.h"  // the simulator on its pseudo-terminal, as the tests serve it

struct NullUi : Ui {
    QString folder;  // where the program's files go
    MsgResult msgBox(const QString&, MsgIcon, const QString&, MsgButtons) override { return MsgResult::Ok; }
    int runModal(QDialog&) override { return 0; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    bool openInEditor(const QString&, int*, QString*) override { return false; }
    QString environment(const QString&) override { return {}; }
    QString programFolder() override { return folder; }
};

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
