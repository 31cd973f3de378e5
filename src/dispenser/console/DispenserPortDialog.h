#pragma once
#include <QDialog>
#include <QString>

class CommPort;
class Ui;
class QComboBox;
class QPushButton;

// The port dialog both dispenser pages share: port number and line settings typed or chosen,
// checked as text, the page's port opened and a dispenser probed. A page's dialog supplies the
// probe, what success enables and how it stops the page's poll.
class DispenserPortDialog : public QDialog {
    Q_OBJECT
public:
    DispenserPortDialog(Ui& ui, CommPort& port, const QString& caption, QWidget* parent);

    QComboBox* PortCombo;
    QComboBox* BaudCombo;
    QComboBox* ParityCombo;
    QComboBox* DatabitCombo;
    QComboBox* StopbitCombo;
    QPushButton* Command1;
    QPushButton* Command2;

    void onCommand1Clicked();
    void onCommand2Clicked();

    // The dispenser's status probe on the open port: "OK", "ERROR" or (ZAN-HUV/JEX) "".
    virtual QString CheckCom() = 0;

    // The settings text of the five boxes ("9600n81"); the index of the first box whose text
    // is not one of its list's entries comes back in badBox (-1 when all are valid).
    QString settingsText(int& port, int& badBox) const;

protected:
    virtual void found() = 0;        // enable the page, start its poll
    virtual void stopPoll() = 0;
    // ZAN-HUV/JEX stops the poll before a port error's box, ZAN-GWO/LYF after it.
    virtual bool stopsPollBeforeBox() const = 0;

    Ui& ui_;
    CommPort& port_;
};
