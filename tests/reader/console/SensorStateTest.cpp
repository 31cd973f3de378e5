/*
 * Clicks the sensor button and compares the window's labels with the sensor characters the
 * simulated reader was given. A scripted dialog step copies title, texts and colours into the
 * fixture while the window is open, and the checks run on that copy after the click. The tests
 * cover the eight-row and four-row windows, a reply that is too short, a model without a window
 * and a port that is not set.
 */
#include "StatusSimFixture.h"

#include <QLabel>
#include <map>

namespace {

struct Shown {
    QString text;
    bool red;
};

class SensorStates : public CommonCommandsFixture {
protected:
    // Records what the sensor window shows, then presses its OK button.
    void captureDialog()
    {
        // Must be queued before the click. The labels are copied rather than kept as pointers,
        // because the checks run after the window has finished.
        ui.dialogSteps.push_back([this](QDialog& d) {
            title = d.windowTitle();
            // Every label is stored under its object name, row captions and row values alike; red
            // means exactly RGB 255, 0, 0.
            for (auto* l : d.findChildren<QLabel*>())
                shown[l->objectName()] = {l->text(), l->palette().color(QPalette::WindowText) == QColor(255, 0, 0)};
            d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return int(QDialog::Accepted);
        });
    }
    std::map<QString, Shown> shown;
    QString title;
};

TEST_F(SensorStates, ToqShowsEightRows)
{
    useModel(QStringLiteral("TOQ"));
    // One character per row from Label9 to Label16: '0' gives Off, '1' gives On in red, and the
    // '2' in third place leaves Label11 empty. The last two rows use gate wording, so their '1'
    // reads as open and as card inserted.
    card().sensors = "01201011";
    captureDialog();
    main->SensorState->click();
    EXPECT_EQ(lastFrame(), frame(0x31, 0x2E));
    ASSERT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("SensorStateFormTOQ")});
    EXPECT_EQ(title, QStringLiteral("自动侦测各传感器状态信息"));
    EXPECT_EQ(shown["Labe4"].text, QStringLiteral("红外传感器PSS3"));
    EXPECT_EQ(shown["Label8"].text, QStringLiteral("开关进卡传感器"));
    const std::vector<std::pair<const char*, Shown>> values{
        {"Label9", {"Off", false}},          {"Label10", {"On", true}},
        {"Label11", {"", false}},            {"Label12", {"Off", false}},
        {"Label13", {"On", true}},           {"Label14", {"Off", false}},
        {"Label15", {"闸门已打开", true}},    {"Label16", {"有卡插入闸门", true}}};
    for (const auto& [name, want] : values) {
        EXPECT_EQ(shown[QLatin1String(name)].text, want.text) << name;
        EXPECT_EQ(shown[QLatin1String(name)].red, want.red) << name;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SensorStates, ToqGateAndSwitchClosed)
{
    useModel(QStringLiteral("TOQ"));
    card().sensors = "00000000";
    captureDialog();
    main->SensorState->click();
    EXPECT_EQ(shown["Label15"].text, QStringLiteral("闸门已关闭"));
    EXPECT_EQ(shown["Label16"].text, QStringLiteral("没有卡插入闸门"));
    EXPECT_FALSE(shown["Label16"].red);
}

TEST_F(SensorStates, RijShowsFourRows)
{
    useModel(QStringLiteral("RIJ"));
    card().sensors = "1020";
    captureDialog();
    main->SensorState->click();
    ASSERT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("SensorStateFormRIJ")});
    EXPECT_EQ(shown["Label9"].text, QStringLiteral("On"));
    EXPECT_TRUE(shown["Label9"].red);
    EXPECT_EQ(shown["Label10"].text, QStringLiteral("Off"));
    EXPECT_EQ(shown["Label11"].text, QString());
    EXPECT_EQ(shown["Label12"].text, QStringLiteral("Off"));
    // count() is used because shown[...] would insert an empty entry and could not tell a missing
    // label from a blank one.
    EXPECT_EQ(shown.count(QStringLiteral("Label13")), 0u);
    EXPECT_EQ(shown.count(QStringLiteral("Label5")), 0u);
}

TEST_F(SensorStates, ShortReplyLeavesMissingRowsEmpty)
{
    // Two sensor bytes chosen so that the check byte reads '0': it must not show as "Off".
    useModel(QStringLiteral("RIJ"));
    card().sensors = QByteArray("1\x1B", 2);
    const auto reply = ReaderSim::frameOf({0x31, 0x2E, '1', 0x1B});
    // Guards the premise of the test: only with a final byte of '0' would reading beyond the two
    // sensor bytes produce a visible "Off".
    ASSERT_EQ(reply.back(), '0');
    captureDialog();
    main->SensorState->click();
    EXPECT_EQ(shown["Label9"].text, QStringLiteral("On"));
    EXPECT_EQ(shown["Label10"].text, QString());
    EXPECT_EQ(shown["Label11"].text, QString());
    EXPECT_EQ(shown["Label12"].text, QString());
}

TEST_F(SensorStates, OtherModelSendsAndShowsNothing)
{
    useModel(QStringLiteral("MYZ"));
    main->SensorState->click();
    // For MYZ the request does go out; what must not follow is a window or a box.
    EXPECT_EQ(lastFrame(), frame(0x31, 0x2E));
    EXPECT_TRUE(ui.dialogsRun.empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SensorStates, PortNotSetWarns)
{
    main->SensorState->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_TRUE(ui.dialogsRun.empty());
}

}  // namespace
