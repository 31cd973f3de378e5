#pragma once
#include <QFile>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

// Points link at target through a fresh name and a rename, so the path is never missing: as a
// udev symlink follows an adapter that was unplugged and plugged back.
[[nodiscard]] inline testing::AssertionResult repoint(const QString& link, const QString& target)
{
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::link(target, fresh)) return testing::AssertionFailure() << "no link " << fresh.toStdString();
    if (::rename(fresh.toLocal8Bit().constData(), link.toLocal8Bit().constData()) != 0)
        return testing::AssertionFailure() << fresh.toStdString() << " not renamed to " << link.toStdString();
    return testing::AssertionSuccess();
}
