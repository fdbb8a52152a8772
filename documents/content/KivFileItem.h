#pragma once
// One file that a content or a schedule refers to: its id, hash text, name,
// path on this machine and size.
#include <cstdint>
#include <QString>

class CKivFileItem {
public:
    CKivFileItem() = default;
    virtual ~CKivFileItem() = default;

    QString GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const QString& path) { m_strFilePath = path; }
    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString& name) { m_strFileName = name; }

    // Length of the file at the file path, measured now; 0 when it cannot be opened.
    std::int64_t GetFileSize() const;
    // The hash text of the file at the file path (empty when it cannot be read).
    void ComputeHash();
    // Measures the size, gives the item a new id and recomputes the hash,
    // unless the file is unchanged since this item last hashed it (the same
    // path, size, modification and status-change times).
    void Refresh();

    QString m_strFileHashValue;
    QString m_strFileID;

private:
    QString m_strFileName;
    QString m_strFilePath;

public:
    std::int64_t m_nFileSize = 0;
    int m_nNodeId = -1; // the XML element that last held the item; -1 none

private:
    // What the file was when the hash text was computed.
    struct Stamp {
        QString path;
        std::int64_t size = -1;
        std::int64_t modified = 0; // ms since the epoch
        std::int64_t changed = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path);

    Stamp m_hashed;
    QString m_strHashedValue; // the text computed then
};
