#pragma once
#include <QFile>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

// Points link at target through a fresh name and a rename, so the path is never missing: as a
// udev symlink follows an adapter that was unplugged and plugged back.
inline void repoint(const QString& link, const QString& target)
{
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::link(target, fresh));
    ASSERT_EQ(::rename(fresh.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
}
