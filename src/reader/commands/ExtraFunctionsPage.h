/*
 * Declares a page whose frames and buttons are public, so that code outside it can reach them.
 */
#pragma once
#include <QWidget>

class ReaderContext;
class QGroupBox;
class QPushButton;

// Serial-number and indicator-light frames; their handlers live on ReaderMain.
class ExtraFunctionsPage : public QWidget {
    Q_OBJECT
public:
    ExtraFunctionsPage(ReaderContext& ctx, QWidget* parent);

    // Qt's parent ownership deletes these with the page; don't delete them separately.
    QGroupBox* OTHERFRAME1;
    QPushButton* TypeMYZReadsn;
    QGroupBox* OTHERFRAME2;
    QPushButton* IRLEDCMD1;
    QPushButton* IRLEDCMD2;
    QGroupBox* OTHERFRAME3;
    QPushButton* IRLEDCMD3;
    QPushButton* IRLEDCMD4;
    QGroupBox* OTHERFRAME4;
};
