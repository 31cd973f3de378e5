#include "support/TestFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

TEST(Fonts, ChineseCaptionsAreDrawnInTheChosenFont)
{
    // Without a Chinese font every caption renders as empty boxes, silently; with another one
    // than the tests chose, the layout checks measure what they did not mean to.
    const QString chinese = chosenTestFonts().chinese;
    EXPECT_TRUE(QFontDatabase::hasFamily(chinese)) << chinese.toStdString() << " is not installed";
    QTextLayout layout(QStringLiteral("当前机型"), QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) EXPECT_EQ(run.rawFont().familyName(), chinese);
}
