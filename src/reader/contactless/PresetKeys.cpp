/*
 * Builds the three-row key list afresh at each call, looking up Key1 to Key3 one by one, so a
 * single entry can be replaced without the others.
 */
#include "reader/contactless/PresetKeys.h"

#include <QSettings>

QStringList presetKeys()
{
    static const char* const defaults[] = {"7B3E95C1D02A", "5E8D2B7C9F14", "C6194E0A73D8"};
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZAN"), QStringLiteral("zan-console"));
    settings.beginGroup(QStringLiteral("MifarePresetKeys"));
    QStringList keys;
    for (int i = 0; i < 3; ++i)
        keys << settings.value(QStringLiteral("Key%1").arg(i + 1), QString::fromLatin1(defaults[i])).toString();
    return keys;
}
