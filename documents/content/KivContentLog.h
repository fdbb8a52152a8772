#pragma once
// Log lines of the content operations: the path as UTF-8 cut to 519 bytes
// in a line cut to 519 bytes.
#include <QString>

void LogContentPath(const char* format, const QString& path);
