/*
 * Starts the application with the chooser window and, on its chosen signal, creates and shows the
 * matching console, which lives until the event loop ends.
 */
#include "app/AboutDialog.h"
#include "dispenser/console/Fakamain.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/PlatformChoice.h"
#include "platform/QtTranslations.h"
#include "platform/Ui.h"
#include "reader/console/ReaderMain.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    // Declared before app because QApplication keeps using the argument count and array for its
    // whole life.
    PlatformArguments arguments(argc, argv);
    QApplication app(arguments.argc(), arguments.argv());
    app.setQuitOnLastWindowClosed(true);
    installQtTranslations(app);
    QtUi ui;
    Clock& clock = SystemClock::instance();

    std::unique_ptr<QMainWindow> console;
    AboutDialog about;
    QObject::connect(&about, &AboutDialog::chosen, [&](AboutDialog::Choice c) {
        if (c == AboutDialog::Reader)
            console = std::make_unique<ReaderMain>(ui, clock, posixDeviceFactory());
        else
            console = std::make_unique<Fakamain>(ui, clock, posixDeviceFactory());
        console->show();
    });
    about.show();
    const int rc = app.exec();
    // Destroys the console while ui and app, which it works with, still exist.
    console.reset();
    return rc;
}
