#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "reader/contact/At45Page.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/HexByteCell.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/reader/MemoryCardSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/RecordingUi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

// The largest contact-card frames, an AT45D041 page write of 273 bytes and its read of 271,
// through the real termios path against the simulator behind a pseudo-terminal.
TEST(MemoryCardsOverPty, At45PageWriteAndReadBack)
{
    auto reader = makeReaderSim(QStringLiteral("TOQ"));
    PtyEndpoint pty(*reader);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            pollfd fd{pty.masterFd(), POLLIN, 0};
            const int64_t due = pty.nextDueIn();
            const int r = poll(&fd, 1, due >= 0 && due < 20 ? int(due) : 20);
            pty.service(r > 0 && (fd.revents & POLLIN));
        }
    });

    PortReady = kFalse;
    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    const QString path = QString::fromStdString(pty.slavePath());
    {
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 3 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        ui.dialogSteps.push_back(portDialogOk(QStringLiteral("COM3"), QStringLiteral("9600位/秒")));
        main.onIROpencomClicked();
        ASSERT_EQ(PortReady, kTrue);
        ui.clear();

        At45Page& page = *main.contactPage->at45Page;
        ICGrid& grid = *main.contactPage->grid;
        page.AT45D041add1->setText(QStringLiteral("07"));
        page.AT45D041add2->setText(QStringLiteral("FF"));
        page.AT45D041Read->click();
        page.AT45D041Sub3->click();
        grid.ICText[7]->setText(QStringLiteral("5E"));  // page byte 263, the last
        page.AT45D041Write->click();
        page.AT45D041Read->click();
        page.AT45D041Sub3->click();
        std::vector<QString> texts;
        for (const auto& b : ui.boxes) texts.push_back(b.text);
        EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("读数据成功"), QStringLiteral("写数据成功"), QStringLiteral("读数据成功")}));
        EXPECT_EQ(grid.ICText[7]->text(), QStringLiteral("5E"));
        main.onIRCLOSECOMClicked();
    }
    stop = true;
    server.join();
    EXPECT_EQ(reader->state<At45State>().page(0x7FF)[263], 0x5E);
    PortReady = kFalse;
}
