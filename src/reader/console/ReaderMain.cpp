/*
 * Builds the console window and keeps what its pages and command groups share: the port, the link,
 * the detected model and the monitor text. After a successful port dialog, DetectReaderModel()
 * writes the model's caption into TypeLabel and calls ButtonOpenFun(). From then on that caption
 * is the record of the model: model() reads it back, and the enable table is looked up by it.
 * Closing the port empties it, after which ButtonOpenFun() and ButtonCloseFun() change nothing.
 * The link is given this window as its monitor sink, which the short accessors at the end serve.
 */
#include "reader/console/ReaderMain.h"

#include "platform/BoxColours.h"
#include "platform/ClickBehaviour.h"
#include "platform/Clock.h"
#include "platform/FocusInView.h"
#include "platform/TextRoom.h"
#include "platform/WheelOnThePage.h"
#include "platform/ModuleState.h"
#include "platform/ScreenCentre.h"
#include "platform/ScrollingColumn.h"
#include "platform/ScrollingPage.h"
#include "platform/Text.h"
#include "platform/TwoRowTabs.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/console/Comportset.h"
#include "reader/commands/CardPosition.h"
#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/console/MonitorPage.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/TypeABPage.h"
#include "reader/magnetic/MagCardPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

// Members are initialised in the order of their declaration, so MSComm1 exists before link_ is
// given it. The link also gets *this while the widget pointers are still unset, so nothing may be
// exchanged before buildWindow() has run. load() comes last because it reaches into the pages.
ReaderMain::ReaderMain(Ui& ui, Clock& clock, CommPort::DeviceFactory devices, QWidget* parent)
    : QMainWindow(parent), MSComm1(clock, std::move(devices)), ui_(ui), clock_(clock),
      link_(MSComm1, clock, ui, *this)
{
    setObjectName(QStringLiteral("ReaderMain"));
    setWindowTitle(QStringLiteral("ZAN 读卡器演示程序 (") + QStringLiteral(__DATE__) + QLatin1Char(')'));
    keepFocusInView();
    keepTheWheelOnThePage();
    keepTextMarginsWithTheStyle();
    buildWindow();
    resize(1024, 720);  // its usual opening size, cut to a smaller working area when it opens
    fitToScreenWhenShown(*this);
    load();
}

ReaderMain::~ReaderMain() = default;

void ReaderMain::buildWindow()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* root = new QHBoxLayout(central);

    SSTab1 = named(new QTabWidget(central), QStringLiteral("SSTab1"));
    magPage = new MagCardPage(*this, SSTab1);
    mifarePage = new MifarePage(*this, SSTab1);
    typeABPage = new TypeABPage(*this, SSTab1);
    contactPage = new ContactCardPage(*this, SSTab1);
    extraPage = new ExtraFunctionsPage(*this, SSTab1);
    monitorPage = new MonitorPage(*this, SSTab1);
    const std::pair<QWidget*, const char*> pages[] = {
        {magPage, "磁卡"},           {mifarePage, "射频卡(MIFARE)"}, {typeABPage, "射频卡(TYPE A/B)"},
        {contactPage, "接触式IC卡"}, {extraPage, "扩展功能"},       {monitorPage, "通讯监视器"},
    };
    for (const auto& [page, caption] : pages) addScrollingPage(SSTab1, page, QString::fromUtf8(caption));
    root->addWidget(SSTab1, 1);

    // The column beside the pages: all of it above "退出" scrolls up and down on a screen too short for it.
    auto* columnArea = new ScrollingColumn(central);
    QWidget* column = columnArea->column();
    auto* side = new QVBoxLayout(column);
    side->setContentsMargins(0, 0, 0, 0);

    ICLabel110_52 = named(new QLabel(QStringLiteral("当前机型"), column), QStringLiteral("ICLabel110(52)"));
    // Its text is also data: model() returns it and callers compare it exactly, so it must hold
    // the bare caption.
    TypeLabel = named(new QLabel(column), QStringLiteral("TypeLabel"));
    TypeLabel->setTextFormat(Qt::PlainText);
    TypeLabel->setAlignment(Qt::AlignCenter);
    TypeLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: #fff8dc;"));
    side->addWidget(ICLabel110_52);
    side->addWidget(TypeLabel);
    auto* pictures = new QWidget(column);
    pictures->setFixedSize(160, 100);
    for (int i = 0; i < 6; ++i) {
        TypeImage[size_t(i)] = named(new QLabel(pictures), indexed(QStringLiteral("TypeImage"), i));
        // All six labels cover the same area, so visibility and stacking alone decide which
        // picture is seen.
        TypeImage[size_t(i)]->setGeometry(0, 0, 160, 100);
        TypeImage[size_t(i)]->setScaledContents(true);
        TypeImage[size_t(i)]->setPixmap(QPixmap(QStringLiteral(":/images/type%1.png").arg(i)));
    }
    // Stacked bottom to top 0, 2, 1, 3, 5, 4: when several show, the later one is seen.
    for (int i : {0, 2, 1, 3, 5, 4}) TypeImage[size_t(i)]->raise();
    side->addWidget(pictures);

    FrameComm = named(new QGroupBox(QStringLiteral("公共命令"), column), QStringLiteral("FrameComm"));
    auto* fc = new QGridLayout(FrameComm);
    // Fills the grid two to a row from the number of buttons already there: IRStatus is the sixth,
    // so the count is 5 and it lands in row 2, column 1, counted from 0. The order of the calls
    // below is therefore the layout. The handler pointer h is captured by value because it is gone
    // once this lambda returns.
    auto button = [&](QPushButton*& b, const char* name, const char* caption, void (ReaderMain::*h)()) {
        b = named(new QPushButton(QString::fromUtf8(caption), FrameComm), QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
        fc->addWidget(b, fc->count() / 2, fc->count() % 2);
    };
    button(IROpencom, "IROpencom", "设置串口", &ReaderMain::onIROpencomClicked);
    button(IRCLOSECOM, "IRCLOSECOM", "关闭串口", &ReaderMain::onIRCLOSECOMClicked);
    button(IRRESET, "IRRESET", "读卡器复位", &ReaderMain::onIRRESETClicked);
    button(IRCARDTYPE, "IRCARDTYPE", "自动测IC卡型", &ReaderMain::onIRCARDTYPEClicked);
    button(IRcomb, "IRcomb", "设置波特率", &ReaderMain::onIRcombClicked);
    button(IRStatus, "IRStatus", "读卡器状态", &ReaderMain::onIRStatusClicked);
    button(SensorState, "SensorState", "传感器状态", &ReaderMain::onSensorStateClicked);
    button(IRPOP, "IRPOP", "弹卡", &ReaderMain::onIRPOPClicked);
    button(IRProhibit, "IRProhibit", "进卡控制", &ReaderMain::onIRProhibitClicked);
    button(IRWeizhi, "IRWeizhi", "停卡位置", &ReaderMain::onIRWeizhiClicked);
    side->addWidget(FrameComm);

    auto* timeRow = new QWidget(column);
    timeRow->setStyleSheet(QStringLiteral("background: #90ee90; color: black;"));  // the text reads on the green in any scheme
    auto* tr = new QHBoxLayout(timeRow);
    TIMELabel1 = named(new QLabel(QStringLiteral("最后一条命令执行所用时间:"), timeRow), QStringLiteral("TIMELabel1"));
    TIMESTR = named(new QLabel(QStringLiteral("0"), timeRow), QStringLiteral("TIMESTR"));
    TIMESTR->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TIMELabel2 = named(new QLabel(QStringLiteral("毫秒"), timeRow), QStringLiteral("TIMELabel2"));
    tr->addWidget(TIMELabel1);
    tr->addWidget(TIMESTR, 1);
    tr->addWidget(TIMELabel2);
    side->addWidget(timeRow);

    CheckRecordToFile = named(new QCheckBox(QStringLiteral("现在开始通讯记录保存到文件"), column), QStringLiteral("CheckRecordToFile"));
    // Not a plain clicked() connection: stopRecordToFile() unticks the box from code and needs the
    // handler to run then too, which clicked() would not do.
    onClickBehaviour(CheckRecordToFile, this, [this] { onCheckRecordToFileClicked(); });
    // Holds state as well as showing it: its text is the path that recordFilePath() returns, and
    // it is empty while nothing is being recorded.
    SaveToFileNameLabel = named(new QLabel(column), QStringLiteral("SaveToFileNameLabel"));
    SaveToFileNameLabel->setTextFormat(Qt::PlainText);
    SaveToFileNameLabel->setAlignment(Qt::AlignCenter);
    SaveToFileNameLabel->setWordWrap(true);
    QFont bold = SaveToFileNameLabel->font();
    bold.setBold(true);
    SaveToFileNameLabel->setFont(bold);
    colourText(SaveToFileNameLabel, Qt::red);
    OpenRecFileBtn = named(new QPushButton(QStringLiteral("打开命令记录文件"), column), QStringLiteral("OpenRecFileBtn"));
    connect(OpenRecFileBtn, &QPushButton::clicked, this, [this] { onOpenRecFileBtnClicked(); });
    side->addWidget(CheckRecordToFile);
    side->addWidget(SaveToFileNameLabel);
    side->addWidget(OpenRecFileBtn);

    Label2 = named(new QLabel(QStringLiteral(" 注意：插入卡片到位后请停留一秒钟再拔出卡片"), column), QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    side->addWidget(Label2);
    side->addStretch(1);
    auto* right = new QVBoxLayout;
    root->addLayout(right);
    right->addWidget(columnArea, 1);
    EXITGRM = named(new QPushButton(QStringLiteral("退出"), central), QStringLiteral("EXITGRM"));
    connect(EXITGRM, &QPushButton::clicked, this, [this] { onEXITGRMClicked(); });
    right->addWidget(EXITGRM);

    // These buttons sit on extraPage but their handlers are methods of the window, so they are
    // connected here, once the page exists.
    connect(extraPage->TypeMYZReadsn, &QPushButton::clicked, this, [this] { onTypeMYZReadsnClicked(); });
    connect(extraPage->IRLEDCMD1, &QPushButton::clicked, this, [this] { onIRLEDCMD1Clicked(); });
    connect(extraPage->IRLEDCMD2, &QPushButton::clicked, this, [this] { onIRLEDCMD2Clicked(); });
    connect(extraPage->IRLEDCMD3, &QPushButton::clicked, this, [this] { onIRLEDCMD3Clicked(); });
    connect(extraPage->IRLEDCMD4, &QPushButton::clicked, this, [this] { onIRLEDCMD4Clicked(); });
}

void ReaderMain::load()
{
    showNoReaderPicture();
    chooseRow(mifarePage->RFPasswordList, 0);
    contactPage->ATC1608PassModel1->setCurrentIndex(0);
    contactPage->ATC1608AreaModel1->setCurrentIndex(0);
    RFSectorNo = 100;
    RFBlockNo = 100;
    ParkPosition = 3;
    // setChecked() emits no clicked(), so the card type is set by a call of its own; its argument
    // must match the index of the option checked here.
    mifarePage->RFCARDTYPEOption[0]->setChecked(true);
    mifarePage->SetRFCardType(0);
}

void ReaderMain::showNoReaderPicture()
{
    for (int i = 1; i < 6; ++i) TypeImage[size_t(i)]->setVisible(false);
    TypeImage[0]->setVisible(true);
}

QString ReaderMain::model() const { return TypeLabel->text(); }

// Qt keeps each button's own disabled state under the group box, so a button that ButtonOpenFun()
// switched off stays off when the frame is enabled again. ButtonOpenFun() does not enable the
// frame that ButtonCloseFun() disables; this method does.
void ReaderMain::setFrameCommEnabled(bool enabled) { FrameComm->setEnabled(enabled); }

void ReaderMain::setContactTabsEnabled(bool enabled) { contactPage->SSTab2->setEnabled(enabled); }

bool ReaderMain::contactTabsEnabled() const { return contactPage->SSTab2->isEnabled(); }

// Unticking from code runs the box's own handler, which ends the recording.
void ReaderMain::stopRecordToFile() { CheckRecordToFile->setChecked(false); }

namespace {

// The model captions, in the column order of the enable table below.
const char* const kModels[] = {"ZAN-VEQ", "ZAN-MYZ", "ZAN-NOJ", "ZAN-PUX", "ZAN-RIJ", "ZAN-TOQ"};

// Matches the whole caption, so "ZAN-NOJ" gives 2, while an empty caption, as after closing the
// port, gives -1.
int modelColumn(const QString& caption)
{
    for (int i = 0; i < 6; ++i)
        if (caption == QLatin1String(kModels[i])) return i;
    return -1;
}

}  // namespace

void ReaderMain::ButtonOpenFun()
{
    const int col = modelColumn(model());
    if (col < 0) return;
    const bool myz = col == 1;

    // One row per control, one character per model: '1' on, '0' off, '-' left as it is.
    // Enabled state, except the rows marked as shown/hidden.
    struct Row {
        QWidget* control;
        const char* perModel;
        bool visibility;
    };
    // For ZAN-NOJ, column 2, IRPOP reads '1' and goes on, IRProhibit reads '0' and goes off, and
    // ReadCardComm reads '-' and is not touched. Each string needs one character for each entry of
    // kModels, in the same order; a new model means a new character in every row.
    const Row rows[] = {
        {IRPOP, "001111", false},
        {IRProhibit, "000011", false},  // the ZAN-PUX has no entry control of its own here
        {SensorState, "000011", false},
        {IRWeizhi, "000001", false},
        {magPage->McardFrame1, "010111", false},
        {magPage->McardFrame2, "010111", false},
        {mifarePage->RFcardFrame1, "011111", false},
        {typeABPage->RFcardFrame2, "011111", false},
        {extraPage->OTHERFRAME1, "111111", false},
        {extraPage->OTHERFRAME2, "000011", false},
        {extraPage->OTHERFRAME3, "011111", false},
        {extraPage->OTHERFRAME4, "011111", false},
        {magPage->ReadCardComm, "-1----", false},
        {magPage->ClearReaderBuffer, "010000", false},
        {magPage->DatavaliOption[0], "010000", true},
        {magPage->DatavaliOption[1], "010000", true},
        {Label2, "010000", true},
    };
    // On for every known model, so these need no row in the table. ButtonCloseFun() turns the same
    // four off.
    monitorPage->ExuteCommandBtn->setEnabled(true);
    contactPage->PowerOnBtn->setEnabled(true);
    contactPage->PowerOffBtn->setEnabled(true);
    contactPage->SSTab2->setEnabled(true);
    for (const Row& r : rows) {
        const char c = r.perModel[col];
        if (c == '-') continue;
        if (r.visibility)
            r.control->setVisible(c == '1');
        else
            r.control->setEnabled(c == '1');
    }
    magPage->RCommand->setText(myz ? QStringLiteral("连续读卡(允许主动上传)") : QStringLiteral("连续读卡"));
    magPage->RsCommand->setText(myz ? QStringLiteral("停止(禁止主动上传)") : QStringLiteral("停止"));
}

void ReaderMain::ButtonCloseFun()
{
    if (modelColumn(model()) < 0) return;
    // The buttons inside FrameComm need no entry of their own, since disabling the group box
    // disables them with it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             monitorPage->ExuteCommandBtn, FrameComm, magPage->McardFrame1, mifarePage->RFcardFrame1, typeABPage->RFcardFrame2,
             extraPage->OTHERFRAME1, extraPage->OTHERFRAME2, extraPage->OTHERFRAME3, extraPage->OTHERFRAME4,
             magPage->ClearReaderBuffer, contactPage->PowerOnBtn, contactPage->PowerOffBtn, contactPage->SSTab2})
        w->setEnabled(false);
    // The one frame left usable while the rest is off. The next ButtonOpenFun() sets it again from
    // the model's column.
    magPage->McardFrame2->setEnabled(true);
}

void ReaderMain::DetectReaderModel()
{
    ReaderReply reply;
    reply.count = 0;
    // A failed exchange or an empty reply ends here, before a caption, picture or button has
    // changed.
    if (exchange(ReaderFrame(0x30, 0x30), reply) != kExchangeOk || reply.count == 0) return;
    // The reply body after command and parameter, without ETX and BCC.
    const std::vector<uint8_t> bytes = reply.data(2);
    const QString version = fromDeviceText(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));

    // Every search is made before anything is set; later hits overwrite earlier captions and
    // the pictures they show stay visible.
    struct Hit {
        const char* text;
        const char* model;
        int picture;  // -1: none
        bool movesCards;
    };
    static const Hit hits[] = {
        {"Ver", "ZAN-VEQ", 4, false}, {"VEQ", "ZAN-VEQ", 4, false}, {"MYZ", "ZAN-MYZ", 1, false}, {"NOJ", "ZAN-NOJ", 2, false},
        {"PUX", "ZAN-PUX", -1, false}, {"RIJ", "ZAN-RIJ", 5, true},  {"TOQ", "ZAN-TOQ", 3, true},
    };
    // A text with both "Ver" and "RIJ" first sets the caption ZAN-VEQ and then ZAN-RIJ, so the
    // general "Ver" must stay ahead of the model names. The size here and both loop limits have to
    // follow the number of rows in hits.
    bool found[7];
    for (int i = 0; i < 7; ++i) found[i] = version.contains(QLatin1String(hits[i].text), Qt::CaseSensitive);

    // Set back first, because an earlier reader that moves cards may have left the other caption
    // on the button.
    IRPOP->setText(QStringLiteral("弹卡"));
    for (int i = 0; i < 7; ++i) {
        if (!found[i]) continue;
        const Hit& h = hits[i];
        TypeLabel->setText(QLatin1String(h.model));
        if (h.movesCards) IRPOP->setText(QStringLiteral("走卡位"));
        if (h.picture >= 0) TypeImage[size_t(h.picture)]->setVisible(true);
        if (QLatin1String(h.text) == QLatin1String("MYZ")) magPage->ReadMagTypeMYZDisable();
    }
    // Runs after the loop so that it sees the final caption. With no hit the caption is unchanged,
    // and an empty one makes this call do nothing.
    ButtonOpenFun();
}

void ReaderMain::onIROpencomClicked()
{
    {
        Comportset dialog(*this, this);
        ui().runModal(dialog);
    }
    // PortReady decides whether to go on, not the dialog's result. The block above has already
    // destroyed the dialog, so it is gone before the exchange starts.
    if (PortReady != kTrue) return;
    // Detection only shows pictures and never hides one, so those of an earlier reader, and
    // picture 0, are cleared here.
    for (QLabel* picture : TypeImage) picture->setVisible(false);
    // Keep the dialog's status exchange on the monitor together with the reset that follows.
    monitorPage->CheckRecord->setChecked(true);
    DetectReaderModel();
    monitorPage->CheckRecord->setChecked(false);
}

void ReaderMain::onIRCLOSECOMClicked()
{
    try {
        if (MSComm1.PortOpen()) {
            MSComm1.setRTSEnable(false);
            MSComm1.setDTREnable(false);
            MSComm1.setPortOpen(false);
        }
    } catch (const CommError&) {
    }
    // Reached even when closing the port raised a CommError, so the console always ends up without
    // a reader, and handlers that test PortReady refuse to run.
    PortReady = kFalse;
    showNoReaderPicture();
    TypeLabel->clear();
}

void ReaderMain::onEXITGRMClicked()
{
    // Set before close(), which calls closeEvent() in turn; without the flag the two would call
    // each other again.
    closing_ = true;
    if (MSComm1.PortOpen()) {
        try {
            MSComm1.setPortOpen(false);
        } catch (const CommError&) {
        }
    }
    close();
}

// A close from the window frame arrives here first, with closing_ still false, and takes the way
// of the exit button so that the port is closed too.
void ReaderMain::closeEvent(QCloseEvent* event)
{
    if (!closing_) onEXITGRMClicked();
    event->accept();
}

bool ReaderMain::keepRecord() { return monitorPage->CheckRecord->isChecked(); }
// toPlainText() returns a copy, so the replacement leaves the box alone. Text appended as "A\r\nB"
// is held as "A\nB" and comes back as "A\r\nB".
QString ReaderMain::monitorText() { return monitorPage->SDTDText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
void ReaderMain::clearMonitor() { monitorPage->SDTDText->clear(); }

void ReaderMain::appendMonitor(const QString& text)
{
    // The text box keeps plain line feeds; monitorText() gives the CR LF text back.
    monitorPage->appendToMonitor(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// TIMELabel2 already shows the unit, so the text is the bare number of milliseconds.
void ReaderMain::setTimeStr(const QString& text) { TIMESTR->setText(text); }
bool ReaderMain::recordToFile() { return CheckRecordToFile->isChecked(); }
// The box's handler writes the path last, after the file has its header and the monitor is
// cleared. The box can therefore be ticked for a moment while this is still empty.
QString ReaderMain::recordFilePath() { return SaveToFileNameLabel->text(); }
