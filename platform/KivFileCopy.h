#pragma once
// Copies a regular file with progress and cancel: the bytes go into a
// temporary file beside the target, which is renamed over the target once
// complete, so a reader never sees half a file and a failed copy keeps the
// old target. Runs on the calling thread.
#include <cstdint>
#include <functional>
#include <QString>

// Told (total size, bytes copied) before the first chunk (copied 0) and
// after every chunk; false cancels the copy.
using KivCopyProgress = std::function<bool(std::int64_t total, std::int64_t copied)>;

// 0 on success, else an errno value: ECANCELED when progress said stop,
// ENOSPC when the target's disk is full, EISDIR or EINVAL when the source
// is no regular file, ENOENT when it is missing.
int KivCopyFile(const QString& source, const QString& target, const KivCopyProgress& progress = {});
