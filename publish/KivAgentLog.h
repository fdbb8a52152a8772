#pragma once
// The agent client's log lines, printf-formatted.

// One log line of at most 519 bytes, cut at a character boundary.
__attribute__((format(printf, 1, 2))) void AgentLog(const char* format, ...);
