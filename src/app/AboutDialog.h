/*
 * Declares a dialog that reports which console the user picked, both by signal and through
 * choice().
 */
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The start-up chooser: reader console or dispenser console.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { None, Reader, Dispenser };
    explicit AboutDialog(QWidget* parent = nullptr);
    Choice choice() const { return choice_; }

    QLabel* Image1;
    QPushButton* Command1;
    QPushButton* Command2;

signals:
    void chosen(AboutDialog::Choice choice);

private:
    // Still None if the window is closed without pressing a button.
    Choice choice_ = None;
};
