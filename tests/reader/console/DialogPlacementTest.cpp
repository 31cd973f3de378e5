/*
 * Opens ten dialogs of the console, one after another, and measures where each appears. A case
 * names the model, the dialog expected and the action that opens it; the queued step takes the
 * positions while the dialog is up and then cancels it.
 */
#include "StatusSimFixture.h"

#include "reader/console/MonitorPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/RFVELUEOP.h"

#include <QScreen>
#include <functional>

namespace {

using DialogPlacement = CommonCommandsFixture;

// The console's dialogs run modally (what the recording Ui lists) and open in the middle of
// the screen's working area, wherever the console stands, not over the console.
TEST_F(DialogPlacement, ModalDialogsAreCentredOnTheScreen)
{
    struct Case {
        const char* model;
        const char* dialog;
        std::function<void()> open;
    };
    // The button is looked up when the case runs, after its model has been set, and not when the
    // table is built.
    const auto button = [this](const char* name) { return [this, name] { find<QPushButton>(QLatin1String(name))->click(); }; };
    const Case cases[] = {
        {"RIJ", "ResetOptionFormRIJ", button("IRRESET")},
        {"TOQ", "ResetOptionFormTOQ", button("IRRESET")},
        {"TOQ", "Combot", button("IRcomb")},
        {"RIJ", "SensorStateFormRIJ", button("SensorState")},
        {"TOQ", "SensorStateFormTOQ", button("SensorState")},
        {"MYZ", "ReadSnForm", button("TypeMYZReadsn")},
        {"RIJ", "IRProhibitOptionFormRIJ", button("IRProhibit")},
        {"TOQ", "CardPosition", button("IRWeizhi")},
        {"TOQ", "ShuoMingForm", [this] { main->monitorPage->onOpenshuomingFormLabel1Click(); }},
        {"TOQ", "RFVELUEOP",
         [this] {
             RFSectorNo = 1;
             RFBlockNo = 2;
             main->mifarePage->onCmdRVelueClicked();
         }},
    };
    main->show();
    const QRect area = main->screen()->availableGeometry();
    main->move(area.topLeft());  // the console's middle is off the screen's middle
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The port left open by the previous case is closed before the next reader takes its
        // place.
        if (main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
        useModel(QLatin1String(c.model));
        card().serialStatus = 'Y';
        ui.clear();
        QPoint middle, consoleMiddle;
        // The position is read inside the step, because the dialog is open only while the step
        // runs.
        ui.dialogSteps.push_back([&](QDialog& d) {
            middle = d.frameGeometry().center();
            consoleMiddle = main->frameGeometry().center();
            return int(QDialog::Rejected);
        });
        c.open();
        ASSERT_EQ(ui.dialogsRun, std::vector<QString>{QLatin1String(c.dialog)});
        // Two pixels are allowed for rounding when sizes are halved.
        EXPECT_LE((middle - area.center()).manhattanLength(), 2)
            << "middle at " << middle.x() << "," << middle.y() << ", screen's at " << area.center().x() << ","
            << area.center().y();
        // This guards the check above: if both middles coincided, a dialog centred on the console
        // would pass as well.
        EXPECT_GT((consoleMiddle - area.center()).manhattanLength(), 20);
    }
}

}  // namespace
