#pragma once
// The hermetic environment of every test process: HOME and the XDG folders
// point into a temporary folder, fixed waits are instant, Qt is offscreen.
#include <QString>

namespace KivTestEnv {
// The temporary home folder of this test process.
QString Home();
// Empties the home folder and forgets cached paths (log, settings).
void ResetHome();
// A fixture file under tests/data.
QString DataPath(const QString& name);
} // namespace KivTestEnv
