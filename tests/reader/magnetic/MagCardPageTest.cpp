/*
 * Drives the console's magnetic-card page through its buttons against a simulated reader and
 * checks what is sent, shown, counted and saved. A read has two halves: the click sends the
 * command and, on success, arms a short timer, whose handler then parses the reply into the track
 * boxes and counters. The tests call that handler themselves, so the state between the halves can
 * be inspected. The card lives in the simulator's MagCardState; useModel replaces that state, so a
 * test must call it before editing the card.
 */
#include "platform/ModuleState.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/TrackReply.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

class MagCardPageTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // Both flags live outside the page and would carry over into the next test: a busy flag
        // left at kTrue makes the read button do nothing, and a leftover binary mode changes the
        // frame.
        MagReadBusy = kFalse;
        MagBinaryMode = kFalse;
    }
    // The reader's magnetic commands answer as this model's, with the console showing it.
    void useModel(const QString& model)
    {
        installMagCardSim(*sim, model);
        // A new state also resets the clear count and the forced clear failure, so a test that
        // switches models in a loop starts each pass from zero.
        card() = MagCardState{};
        if (!main->MSComm1.PortOpen()) connect();
        main->TypeLabel->setText(QStringLiteral("ZAN-") + model);
    }
    MagCardPage& page() { return *main->magPage; }
    MagCardState& card() { return sim->state<MagCardState>(); }
    QString text(int t) { return trackBoxText(page().tracks.TrackText[size_t(t)]); }
    QString counters()
    {
        QStringList out;
        // Three labels per track, in the order reads, errors, error percentage: "2,2,100" is two
        // reads that both failed.
        for (QLabel* l : page().tracks.MCErrorNumS) out << l->text();
        return out.join(QLatin1Char(','));
    }
    // One click of the read button and, when it armed the parse, the parse.
    void read()
    {
        page().ReadCardComm->click();
        // A refused or failed click leaves the timer idle; calling the handler regardless would
        // parse without a new reply.
        if (page().ReadTrackTime->isActive()) page().onReadTrackTimeTimer();
    }
    // Appends the check byte, the XOR of all bytes before it with the start byte included: 02 00
    // 04 45 30 30 37 03 gives 77.
    static std::vector<uint8_t> frame(std::vector<uint8_t> f)
    {
        uint8_t x = 0;
        for (uint8_t b : f) x ^= b;
        f.push_back(x);
        return f;
    }
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // The placeholder keeps a file that was never written from comparing equal to an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
};

TEST_F(MagCardPageTest, ReadsTheCardInAsciiThenInBinary)
{
    useModel(QStringLiteral("TOQ"));
    card().swipe("B123^A^99", "1234", "");
    page().ReadCardComm->click();
    // The length 00 04 covers only the payload between it and the closing 03: command 45 30, then
    // 30 for ASCII, then 37 for all three tracks.
    EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x04, 0x45, 0x30, 0x30, 0x37, 0x03}));
    // The parse runs 50 ms later, once the click has given the controls back.
    ASSERT_TRUE(page().ReadTrackTime->isActive());
    EXPECT_EQ(page().ReadTrackTime->interval(), 50);
    EXPECT_TRUE(page().ReadCardComm->isEnabled());
    EXPECT_EQ(text(1), "");
    page().onReadTrackTimeTimer();
    EXPECT_FALSE(page().ReadTrackTime->isActive());
    EXPECT_EQ(text(0), "B123^A^99");
    EXPECT_EQ(text(1), "1234");
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(page().tracks.TrackLen[1]->text(), " 4位");
    EXPECT_EQ(page().tracks.TrackLen[2]->text(), " 0位");
    EXPECT_EQ(page().tracks.TrackText[1]->font().pointSize(), 12);
    // Track 3 held no data but was asked for, so it counts as a read without an error.
    EXPECT_EQ(counters(), "1,0,0,1,0,0,1,0,0");

    page().MreadOption2->click();
    page().Track1Check->setChecked(false);
    page().Track3Check->setChecked(false);
    read();
    EXPECT_EQ(lastFrame(), frame({0x02, 0x00, 0x04, 0x45, 0x30, 0x31, 0x32, 0x03}));
    EXPECT_EQ(text(0), "该轨道不读\r\n卡轨道数据为0xE0");
    // The reader sends the bits as hexadecimal characters: "31323334" for "1234".
    EXPECT_EQ(text(1), "00110001001100100011001100110100");
    // Eight hexadecimal characters of four bits each give 32; in binary mode the label counts
    // bits, not card characters.
    EXPECT_EQ(page().tracks.TrackLen[1]->text(), " 32位");
    EXPECT_EQ(text(2), "该轨道不读\r\n卡轨道数据为0xE0");
    // Tracks left out of the command keep their counters; only track 2 goes from 1 to 2.
    EXPECT_EQ(counters(), "1,0,0,2,0,0,1,0,0");
    EXPECT_EQ(MagBinaryMode, kTrue);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MagCardPageTest, EveryTrackChoiceGoesIntoTheFrame)
{
    useModel(QStringLiteral("RIJ"));
    // The codes are not a bit mask: tracks 1 and 2 (i = 3) give '4', track 3 alone (i = 4) gives
    // '3', tracks 1 and 3 (i = 5) give '6'.
    const char expected[] = "01243657";  // by track 1 + 2 * track 2 + 4 * track 3
    for (int i = 0; i < 8; ++i) {
        page().Track1Check->setChecked(i & 1);
        page().Track2Check->setChecked(i & 2);
        page().Track3Check->setChecked(i & 4);
        page().ReadCardComm->click();
        // Index 6 is the last payload byte, behind the start byte, two length bytes, two command
        // bytes and the mode.
        EXPECT_EQ(lastFrame().at(6), uint8_t(expected[i])) << i;
        EXPECT_EQ(MagTrackSelect, uint8_t(expected[i])) << i;
    }
}

TEST_F(MagCardPageTest, CardErrorsAreShownAndCountedByKind)
{
    useModel(QStringLiteral("TOQ"));
    // 'N' marks the track as failed and the second value gives the reason. Track 2 is left alone,
    // so one reply mixes good and failed tracks.
    card().tracks[0] = MagTrack{'N', 0xE1, {}, {}};
    card().tracks[2] = MagTrack{'N', 0xE3, {}, {}};
    read();
    read();
    EXPECT_EQ(text(0), "读-校验 错误\r\n没有起始位STX");
    EXPECT_EQ(text(2), "读-校验 错误\r\n位奇偶校验错误Parity");
    EXPECT_EQ(counters(), "2,2,100,2,0,0,2,2,100");
    EXPECT_EQ(page().tracks.MCErrorNumS11[0]->text(), "2");
    // Index 0 counts the missing STX on track 1, index 12 the parity errors on track 3; each went
    // up once per read.
    EXPECT_EQ(page().tracks.MCErrorNumS11[12]->text(), "2");
    EXPECT_EQ(page().tracks.TrackText[0]->font().pointSize(), 9);
}

TEST_F(MagCardPageTest, FailedReadsLeaveNothingToParse)
{
    // Without a port: the box, no frame, the boxes as they were, the controls given back.
    setTrackBoxText(page().tracks.TrackText[0], QStringLiteral("kept"));
    page().ReadCardComm->click();
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口");
    EXPECT_TRUE(sim->received().empty());
    EXPECT_EQ(text(0), "kept");
    EXPECT_TRUE(page().ReadCardComm->isEnabled());
    EXPECT_EQ(MagReadBusy, kFalse);

    // A negative reply: the exchange's box; the boxes were emptied at the click and stay so.
    connect();
    ui.clear();
    sim->injectNext({ReaderSim::FaultKind::Negative, 1});
    read();
    EXPECT_EQ(ui.boxes.size(), 1u);
    // With the timer idle, read() skipped the parse, which is why the counters below are still
    // zero.
    EXPECT_FALSE(page().ReadTrackTime->isActive());
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(counters(), "0,0,0,0,0,0,0,0,0");

    // A read already in progress: the second click does nothing.
    ui.clear();
    sim->clearReceived();
    MagReadBusy = kTrue;
    page().ReadCardComm->click();
    EXPECT_TRUE(sim->received().empty());
    MagReadBusy = kFalse;
}

TEST_F(MagCardPageTest, AParseThatFailsShowsItsBox)
{
    useModel(QStringLiteral("TOQ"));
    // Index 3 is the read count of track 2. "?" is no number, so counting fails there, after track
    // 1 has already been shown.
    page().tracks.MCErrorNumS[3]->setText(QStringLiteral("?"));
    read();
    EXPECT_EQ(ui.onlyBoxText(), "读磁卡数据时产生错误");
    EXPECT_EQ(ui.boxes.front().icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes.front().title, "警告");
    EXPECT_FALSE(text(0).isEmpty());  // what came before the failure stays
}

TEST_F(MagCardPageTest, BufferClearFollowsTheModel)
{
    struct Case {
        const char* sim;
        const char* caption;
        std::vector<uint8_t> frame;
    };
    const std::vector<Case> cases{
        {"MYZ", "ZAN-MYZ", frame({0x02, 0x00, 0x02, 0x47, 0x30, 0x03})},
        {"TOQ", "", frame({0x02, 0x00, 0x02, 0x45, 0x39, 0x03})},  // no model detected yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sim);
        useModel(QString::fromLatin1(c.sim));
        // Replaces the caption that useModel has just set, so it has to come second.
        main->TypeLabel->setText(QString::fromUtf8(c.caption));
        ui.clear();
        page().onClearReaderBufferClicked();
        EXPECT_EQ(lastFrame(), c.frame);
        // Stops the test when the box is missing, because the front() calls below need one.
        ASSERT_EQ(ui.onlyBoxText(), "清除磁卡数据成功");
        EXPECT_EQ(ui.boxes.front().title, "清除磁卡数据");
        EXPECT_EQ(ui.boxes.front().icon, MsgIcon::Information);
        EXPECT_EQ(card().clears, 1);

        card().clearFails = true;
        ui.clear();
        page().onClearReaderBufferClicked();
        EXPECT_EQ(ui.onlyBoxText(), "清除磁卡数据失败");
    }
    // Once cleared, the reader has nothing to report for any track.
    useModel(QStringLiteral("TOQ"));
    card().buffered = false;
    read();
    EXPECT_EQ(text(1), "没有进行读磁卡操作\r\n卡轨道数据为0x00");
    // A status of 0x00 counts neither as a read nor as an error, unlike an empty track in a
    // buffered read.
    EXPECT_EQ(counters(), "0,0,0,0,0,0,0,0,0");
}

TEST_F(MagCardPageTest, BufferClearFailuresSayNoMore)
{
    page().onClearReaderBufferClicked();
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口");
    connect();
    ui.clear();
    sim->injectNext({ReaderSim::FaultKind::Negative, 1});
    page().onClearReaderBufferClicked();
    EXPECT_EQ(ui.boxes.size(), 1u);  // the exchange's own box only
    EXPECT_NE(ui.boxes.front().title, "清除磁卡数据");
}

TEST_F(MagCardPageTest, SaveWritesTheTracksThenNamesTheFile)
{
    useModel(QStringLiteral("TOQ"));
    card().tracks[0] = MagTrack{'N', 0xE1, {}, {}};
    // The outer blanks are gone in the saved line and the inner one stays: "12 34".
    card().tracks[1].ascii = "  12 34  ";
    read();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("tracks.TXT"));
    ui.fileAnswers.push_back(path);
    // Drops the recorded boxes and dialogs but not the queued file answer, which the save below
    // still receives.
    ui.clear();
    page().MCARDSave->click();
    // The file takes the box text as shown, so an error notice brings its own line break along. No
    // line end follows the last track.
    EXPECT_EQ(fileBytes(path), QStringLiteral("Track1=读-校验 错误\r\n没有起始位STX\r\nTrack2=12 34\r\nTrack3=")
                                   .append(QString::fromLatin1(card().tracks[2].ascii))
                                   .toUtf8());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes.front().text, QStringLiteral("File Name is tracks.TXT\r\nFull path and file is ") + path);
    EXPECT_EQ(ui.boxes.front().title, "Save As...");

    // Empty boxes save three bare lines; a cancelled dialog writes nothing and says nothing.
    page().MCleartrack->click();
    ui.fileAnswers.push_back(path);
    ui.clear();
    page().MCARDSave->click();
    EXPECT_EQ(fileBytes(path), "Track1=\r\nTrack2=\r\nTrack3=");
    ui.clear();
    // The earlier saves used up the queued answers, and a dialog without one counts as cancelled.
    page().MCARDSave->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
}

TEST_F(MagCardPageTest, ClearEmptiesTracksAndCountersButKeepsTheReply)
{
    useModel(QStringLiteral("TOQ"));
    read();
    const int16_t count = page().ReplyBuffer.count;
    page().MCleartrack->click();
    EXPECT_EQ(text(0), "");
    // Clearing writes "0位" without the leading blank that the parse puts before its number.
    EXPECT_EQ(page().tracks.TrackLen[0]->text(), "0位");
    EXPECT_EQ(counters(), "0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(page().ReplyBuffer.count, count);
}

TEST_F(MagCardPageTest, OpenLogOffersTheDaysTestLogs)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("MagAuto2026-12-15.txt"));
    ui.fileAnswers.push_back(path);
    page().OpenMagFileBtn->click();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_TRUE(ui.fileDialogs.front().filter.contains(QStringLiteral("MagAuto*.txt")));
    EXPECT_EQ(ui.fileDialogs.front().folder, folder.path());
    EXPECT_EQ(ui.editorOpened, std::vector<QString>{path});
    EXPECT_TRUE(ui.boxes.empty());
}
