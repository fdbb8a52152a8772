#pragma once
// The program's log file, Brenwick.log in the Documents temp folder.
// Each line is "[<asctime>] <message>". Failures are silent.
#include <QByteArray>

void WriteLog(const char* message);
void WriteLog(const QByteArray& message);

namespace KivLog {
// Forgets the log path so the next line builds it again (tests change the folders).
void ResetPath();
} // namespace KivLog
