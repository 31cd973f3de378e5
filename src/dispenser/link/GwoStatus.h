#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// The ZAN-GWO/LYF page's issue bookkeeping: the flags of the current issue and run, and the
// four counters the page shows ("发卡命令数", "发卡成功数", "发卡错误数", "错误率 (%)").
struct GwoBook {
    bool DCPendingGWO = false;  // an acknowledged "DC" whose outcome is not counted yet
    bool DCCountedGWO = false;  // the current issue's success has been counted
    bool AutoRunGWO = false;    // a continuous run is going on
    int32_t AutoCountGWO = 0;   // successes counted in the current run
    bool CanIssueGWO = false;   // the last decoded status allows an issue

    int64_t commands = 0;
    int64_t successes = 0;
    int64_t errors = 0;
    QString rate = QStringLiteral("0");

    void clearCounters();
    // errors ÷ commands × 100 with all its digits; nothing while no command was counted.
    void updateRate();
};

// What a decoded status asks of the page; unset fields leave the control as it is.
struct GwoStatusView {
    QStringList texts;                       // for the status list, state first
    std::optional<std::array<bool, 3>> path; // q1 (hopper exit), q2 (moving out), q3 (outlet)
    std::optional<bool> upperStack;
    std::optional<bool> lowerStack;
    bool disableIssue = false;  // the hopper is empty: "发卡(DC)" off at once
    bool startReissue = false;  // a run's success: the next issue in 2000 ms
    bool stopRun = false;       // end the run as "停止" does
    // That stop is the empty hopper's, after "发卡(DC)" is turned off; otherwise it is the
    // state's, before the hopper is looked at.
    bool stopFromHopper = false;
};

// The run's count limit as the page shows it at the moment of a success.
struct GwoRunLimit {
    bool ticked = false;  // "连续发卡数"
    int64_t number = 0;   // the whole number at the start of its box
};

// The operator's "AP": texts and drawing only; no flag or counter changes.
GwoStatusView decodeManualGWO(char state, char hopper);
// The poll's decode: drawing, CanIssueGWO and the bookkeeping of an issue and of a run.
GwoStatusView decodeTimedGWO(char state, char hopper, GwoBook& book, const GwoRunLimit& limit);

