#pragma once
#include <QString>

// The first lines of a traffic record: what the file is, for which model, then two empty lines.
QString recordHeader(const QString& model);
constexpr const char* kRecordBase = "ZAN_Record";
