#pragma once
// The state of a schedule's USB export that the export of each of its
// contents reads and moves: the cancel flag of the export's progress
// dialog, its bar, and the byte counters. The counters are written on the
// export thread only; the flag is set by the UI thread.
#include <cstdint>

class CKivContentExportState {
public:
    virtual ~CKivContentExportState() = default;

    virtual bool IsCancelled() const = 0;
    // Moves the dialog's bar; percent may lie outside 0 to 100.
    virtual void SetProgress(double percent) = 0;

    // The copy-progress routine of a file copy: (file size, bytes copied
    // so far). False, to stop the copy, once the export is cancelled.
    bool CopyProgressRoutine(std::int64_t total, std::int64_t transferred);
    // Adds bytes written other than by a copy and moves the bar.
    void AddCopiedBytes(std::int64_t bytes);

    std::int64_t m_nTotalBytes = 0; // what the whole export copies
    std::int64_t m_nCopiedBytes = 0;
    int m_nLastCopyError = 0; // errno of the last copy that failed

private:
    void ShowCopied();

    std::int64_t m_nLastTransferred = 0; // of the file being copied
};
