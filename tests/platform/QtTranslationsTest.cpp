#include "platform/QtTranslations.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

// Qt's standard buttons and file dialogs, after the start-up's translation loading, speak the
// console's Chinese. The translator is removed again so other tests see Qt as it comes.
TEST(QtTranslations, StandardButtonsAndFileDialogSpeakChinese)
{
    QTranslator* translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed (qt6-translations-l10n)";
    const std::unique_ptr<QTranslator> removed(translator);  // deleting it uninstalls it

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const std::pair<QMessageBox::StandardButton, const char*> buttons[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    for (const auto& [button, text] : buttons) {
        // What the button shows without its keyboard accelerator, such as the "(&Y)" of "是(&Y)".
        const QString shown = box.button(button)->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        EXPECT_EQ(shown, QString::fromUtf8(text));
    }

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->text(), QStringLiteral("File &name:"));
    EXPECT_TRUE(name->text().contains(QStringLiteral("文件"))) << name->text().toStdString();
}
