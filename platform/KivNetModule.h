#pragma once
// The network module, libkivnet.so beside this library: the libcurl transfer
// of a download, with the many libraries libcurl needs, loaded on the first
// download rather than at every start of the program.
#include <cstdio>
#include "KivDownload.h"

// Fetches url into the open file (the rules of KivDownloadFile); Failed, with
// error set, when the module does not load. Any thread.
KivDownloadResult KivNetTransfer(const QString& url, const KivDownloadOptions& options,
                                 const KivDownloadProgress& progress, std::FILE* file, QString* error);

// Sets *error to text when error is given.
inline void KivSetDownloadError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// What the module exports, by this name.
extern "C" {
using KivNetTransferFn = KivDownloadResult (*)(const QString& url, const KivDownloadOptions& options,
                                               const KivDownloadProgress& progress, std::FILE* file, QString* error);
}
