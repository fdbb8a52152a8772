#pragma once
// The empty marker file that tells a display a stick holds a whole export:
// made new (never over an existing file), read-only and, on a FAT volume,
// hidden by the volume's own attribute (no .hidden file beside it).
#include <QString>

// False when the file exists already or cannot be made. Any thread.
bool KivCreateMarkerFile(const QString& path);
