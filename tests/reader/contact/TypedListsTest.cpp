#include "ApduDialogFixture.h"

#include "reader/link/ReaderFrame.h"
#include "support/Typing.h"

#include <QLabel>

namespace {

// The editable lists of the reader console and its dialogs, typed into as the operator does:
// what reaches the card, the reader or the check is the text as typed, never a row that
// merely begins like it or differs from it in case.
class TypedLists : public ApduDialogFixture {
protected:
    void SetUp() override
    {
        ApduDialogFixture::SetUp();
        cards->cpu.powered = true;  // reset earlier: the card answers an APDU at once
        // The 24Cxx card accepts every type byte; its reply: command, operation, type, 'Y'.
        sim->on(0x36, [](const ReaderSim::Command& c) {
            return std::vector<uint8_t>{c.cmd, c.param, c.data.empty() ? uint8_t(0) : c.data[0], 'Y'};
        });
    }

    enum class Where { Console, CpuDialog, SamDialog, PortDialog };

    // Runs body on the window where the list lives, opened as the operator opens it.
    void within(Where where, const std::function<void(QWidget&)>& body)
    {
        switch (where) {
        case Where::Console: body(*main); break;
        case Where::CpuDialog: openCpu([&](QDialog& d) { body(d); }); break;
        case Where::SamDialog: openSam([&](QDialog& d) { body(d); }); break;
        case Where::PortDialog:
            ui.dialogSteps.push_back([&](QDialog& d) {
                body(d);
                return d.result();
            });
            main->onIROpencomClicked();
            break;
        }
    }
    static std::vector<uint8_t> withCheckByte(std::vector<uint8_t> f)
    {
        f.push_back(0);  // the check byte's slot
        f.back() = ReaderBcc(f);
        return f;
    }
    static QString textOf(QWidget* w)
    {
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
        return QStringLiteral("<no text of %1>").arg(w ? w->objectName() : QStringLiteral("missing control"));
    }
};

TEST_F(TypedLists, TheTypedTextIsSentAndJudgedAsTyped)
{
    using Bytes = std::vector<uint8_t>;
    struct Case {
        Where where;
        const char* list;
        const char* typed;
        bool enter;
        const char* button;
        Bytes frame;  // the one frame sent, without its check byte; empty: nothing may be sent
        const char* box;
        const char* title;
        const char* control;  // and the text it shows afterwards
        const char* shows;
    };
    const char* warn = "警告";
    const Case cases[] = {
        // Four APDU bytes: the card's answer to a SELECT without its data is 67 00.
        {Where::CpuDialog, "CmdText", "00A40000", false, "SendCmd", {2, 0, 8, 0x37, 0x31, 0, 4, 0x00, 0xA4, 0x00, 0x00, 3},
         "成功", "C-APDU", "BackText", "6700"},
        {Where::SamDialog, "SimNo1", "SAM", false, "SimReset", {}, "请先选择SAM卡座号", warn, "ResetTextBack", ""},
        {Where::SamDialog, "SimNo1", "sam 1", true, "SimReset", {}, "请先选择SAM卡座号", warn, "ResetTextBack", ""},
        {Where::SamDialog, "SimNo1", "SAM1", true, "SimReset", {}, "请先选择SAM卡座号", warn, "ResetTextBack", ""},
        // A type name that is not one of the table goes out as type 0x00 and leaves the range.
        {Where::Console, "IC24XXCOMB", "24C", false, "IC24TYPE", {2, 0, 3, 0x36, 0x30, 0x00, 3}, "设置成功", "卡类型",
         "IC24XXADDVAID", "起始地址范围"},
        {Where::Console, "IC24XXCOMB", "24c16", true, "IC24TYPE", {2, 0, 3, 0x36, 0x30, 0x00, 3}, "设置成功", "卡类型",
         "IC24XXADDVAID", "起始地址范围"},
        // A partly typed password type leaves the password boxes at the main preset.
        {Where::Console, "ATC1604PassModel1", "一区", false, "ATC1604PASS", {}, "错误的密码类型数据", warn, "ATC1604pass1", "AA"},
        {Where::Console, "ATC1608PassModel1", "一区", true, "ATC1608PASS", {}, "错误的密码类型数据", warn, "ATC1608pass1", "FF"},
        {Where::Console, "ATC1604AreaModel1", "一", false, "ATC1604READ", {}, "错误的区号数据", warn, "ICText(0)", ""},
        {Where::Console, "ATC1608AreaModel1", "设置", true, "ATC1608READ", {}, "错误的区号数据", warn, "ICText(0)", ""},
        {Where::PortDialog, "PortCombo", "com1", true, "Command1", {}, "无效的串口！", warn, "Label1", ""},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(std::string(c.list) + " \"" + c.typed + (c.enter ? "\" + Enter" : "\""));
        sim->clearReceived();
        ui.clear();
        QString listText, shown;
        int rows = -1, rowsBefore = -2;
        const auto body = [&](QWidget& w) {
            auto* list = w.findChild<QComboBox*>(QLatin1String(c.list));
            ASSERT_TRUE(list);
            rowsBefore = list->count();
            ASSERT_TRUE(typeInto(list, typed, c.enter));
            listText = list->currentText();
            rows = list->count();
            w.findChild<QPushButton*>(QLatin1String(c.button))->click();
            shown = textOf(w.findChild<QWidget*>(QLatin1String(c.control)));
        };
        ASSERT_NO_FATAL_FAILURE(within(c.where, body));
        EXPECT_EQ(listText.toStdString(), c.typed);
        EXPECT_EQ(rows, rowsBefore);  // a typed text never becomes a row
        if (c.frame.empty()) EXPECT_TRUE(framesSent().empty());
        else EXPECT_EQ(framesSent(), std::vector<Bytes>{withCheckByte(c.frame)});
        EXPECT_EQ(ui.onlyBoxText().toStdString(), c.box);
        if (!ui.boxes.empty()) {
            EXPECT_EQ(ui.boxes[0].title.toStdString(), c.title);
        }
        EXPECT_EQ(shown.toStdString(), c.shows) << c.control;
    }
}

TEST_F(TypedLists, ChoosingARowStillShowsTheRowsText)
{
    QString chosen;
    const auto step = [&](QDialog& d) {
        auto* list = d.findChild<QComboBox*>(QStringLiteral("SimNo1"));
        ASSERT_TRUE(typeInto(list, QStringLiteral("SAM")));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus after typing into SimNo1";
        QTest::keyClick(focus, Qt::Key_Down);  // the rows after "SAM 1"
        QTest::keyClick(focus, Qt::Key_Down);
        chosen = list->currentText();
        click(d, QStringLiteral("SimReset"));
    };
    ASSERT_NO_FATAL_FAILURE(openSam(step));
    EXPECT_EQ(chosen.toStdString(), "SAM 3");
    EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{withCheckByte({2, 0, 4, 0x3D, 0x30, 0x32, 0x30, 3})});
}

}  // namespace
