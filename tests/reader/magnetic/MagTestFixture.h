#pragma once
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestLog.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A console with a reader of the given model ready for a continuous test (once per test: the
// simulator must outlive the port that uses it): the port open, no
// card in the reader, a card with short tracks at hand ("12", "34", "5").
class MagTestFixture : public ReaderFixture {
protected:
    void begin(const QString& model, const QString& count = QStringLiteral("2"))
    {
        sim = makeReaderSim(model);
        installMagTestSim(*sim);
        ports->attach(1, *sim);
        connect(QStringLiteral("ZAN-") + model);
        main->ButtonOpenFun();
        pullCard(*sim);
        sim->state<MagCardState>().swipe("12", "34", "5");
        page().LianXuText->setText(count);
        MagCmdOk = kFalse;
    }
    MagCardPage& page() { return *main->magPage; }
    MagTest& test() { return *main->magPage->test; }
    SimSerialDevice& line() { return *ports->device(1); }
    QString log() { return dayLog(clock.today()); }
    QString dayLog(const QDate& day)
    {
        QFile f(QDir(ui.folder).filePath(QStringLiteral("MagAuto") + day.toString(QStringLiteral("yyyy-MM-dd")) +
                                         QStringLiteral(".txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no log>");
    }
    // The log from the first line after the start's header on.
    QString steps()
    {
        const QString all = log();
        const int i = all.indexOf(QStringLiteral("\r\n\r\n"));
        return i < 0 ? all : all.mid(i + 4);
    }
    std::vector<QString> armed()
    {
        std::vector<QString> out;
        for (StepTimer* t : {test().Timera, test().TimerPUXa, test().TimerPUXb, test().TimerMYZa, test().TimerMYZb})
            if (t->Enabled()) out.push_back(t->objectName());
        return out;
    }
    // Idle as the stop leaves it.
    void expectIdle()
    {
        EXPECT_TRUE(armed().empty());
        EXPECT_EQ(test().MagTestRunning, kFalse);
        EXPECT_TRUE(page().RCommand->isEnabled());
        EXPECT_FALSE(page().RsCommand->isEnabled());
        EXPECT_TRUE(page().LianXuText->isEnabled());
        EXPECT_TRUE(page().OpenMagFileBtn->isEnabled());
        EXPECT_TRUE(main->FrameComm->isEnabled());
        EXPECT_TRUE(main->contactTabsEnabled());
    }
};
