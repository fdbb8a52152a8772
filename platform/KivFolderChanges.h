#pragma once
// The changes of the files directly in one folder, read from inotify: files
// created, written and closed, moved in, removed, moved out or renamed
// inside the folder, and the kernel's overflow of its change queue. A file
// created and closed within one read is reported as written only. Open, Close and
// Read belong to one thread at a time; Wake may be called from any thread.
#include <vector>
#include <QByteArray>
#include <QString>

struct KivFolderChange {
    enum Kind { Created, Written, MovedIn, Removed, MovedOut, Renamed, Overflow };
    Kind kind = Written;
    QString name; // the file's name in the folder (the new name of a rename)
    QString oldName; // a rename's old name
};

class CKivFolderChanges {
public:
    // How long a move out waits for the move in that pairs it into a rename.
    static constexpr int kPairWaitMs = 20;

    CKivFolderChanges() = default;
    ~CKivFolderChanges();
    CKivFolderChanges(const CKivFolderChanges&) = delete;
    CKivFolderChanges& operator=(const CKivFolderChanges&) = delete;

    // Starts watching folder (a watch still open is closed); false when it
    // cannot be watched. Changes made after the call are reported.
    bool Open(const QString& folder);
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }

    // Waits for changes and appends them in order. False when the watch has
    // ended (folder removed or moved, not open, or a read error); true with
    // nothing appended after Wake.
    bool Read(std::vector<KivFolderChange>& changes);
    // Ends a Read that waits, now or the next one.
    void Wake();

private:
    // Appends the records of one buffer; false when the watch ended.
    bool Decode(const char* data, long length, std::vector<KivFolderChange>& changes);
    void FlushPendingMove(std::vector<KivFolderChange>& changes);
    // A creation followed by its close in one read is reported as the close
    // alone: the change from changes[first] on that names the file last.
    static void DropCreated(const QString& name, std::vector<KivFolderChange>& changes, size_t first);

    int m_nFd = -1;
    int m_nWakeFd = -1;
    // A move out not yet paired with its move in.
    bool m_bPendingMove = false;
    unsigned m_nPendingCookie = 0;
    QString m_strPendingName;
};
