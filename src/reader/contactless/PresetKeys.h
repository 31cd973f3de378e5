#pragma once
#include <QStringList>

// The preset sector keys of the MIFARE page, twelve hexadecimal digits each. A site replaces
// them in the user's settings file (group "MifarePresetKeys", entries Key1 to Key3); an absent
// file or entry gives the key the console has always offered in that row.
QStringList presetKeys();
