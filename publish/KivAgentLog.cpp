/*
 * Formats a log line in two passes, one to measure and one to write, then cuts it to 519 bytes.
 */
#include "KivAgentLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>
#include <QByteArray>
#include "core/KivLog.h"
#include "core/KivTextUtil.h"

void AgentLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(std::max(length, 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    char line[520];
    CopyUtf8(QByteArray(text.data(), text.size() - 1), sizeof line, line);
    WriteLog(line);
}

