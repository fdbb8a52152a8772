/*
 * Writes one log line with a path, using fixed buffers that cut overlong text.
 */
#include "KivContentLog.h"

#include <cstdio>
#include "core/KivLog.h"
#include "core/KivTextUtil.h"

void LogContentPath(const char* format, const QString& path)
{
    char utf8[520];
    ConvertToUtf8(path, sizeof utf8, utf8);
    char line[520];
    std::snprintf(line, sizeof line, format, utf8);
    WriteLog(line);
}
