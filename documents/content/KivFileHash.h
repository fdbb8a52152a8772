#pragma once
// The process-wide file hasher: SHA-1 of a file's bytes, one file at a time
// in the whole process, and the hash text stored in the documents.
#include <memory>
#include <QString>
#include "KivSha1.h"

class KivFileHash {
public:
    // The one instance, made on first use (also when two threads ask at once).
    static KivFileHash& GetInstance();

    // SHA-1 of the file's bytes; 20 zero bytes when there is no path, the file
    // cannot be opened or a read fails.
    KivSha1Digest HashFile(const QString& path) const;

    // The 45-character hash text; empty for a digest of 20 zero bytes.
    static QString DigestToText(const KivSha1Digest& digest);

    KivFileHash(const KivFileHash&) = delete;
    KivFileHash& operator=(const KivFileHash&) = delete;

private:
    KivFileHash();
    ~KivFileHash();

    struct Impl;
    std::unique_ptr<Impl> m_pImpl; // the lock and the read buffer; null when out of memory
};
