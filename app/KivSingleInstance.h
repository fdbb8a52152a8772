#pragma once
// One running program per user. The first start holds a lock file and
// listens on a local socket in the user's runtime folder; a later start
// finds the lock taken, asks the first over the socket to show its frame
// and ends. A socket left by a crashed start is replaced. UI thread only.
#include <functional>
#include <memory>
#include <QString>
#include "platform/KivFileLock.h"
#include "platform/KivLocalServer.h"

class CKivSingleInstance {
public:
    // name: the file name of the lock and the socket; by default our name
    // and the user id.
    explicit CKivSingleInstance(const QString& name = DefaultName());
    ~CKivSingleInstance();

    static QString DefaultName();

    // True when this is the first start: it now holds the lock and listens,
    // and onRaise runs whenever a later start asks. False when another start
    // holds the lock; it has been asked to show itself.
    bool Acquire(std::function<void()> onRaise);

private:
    void AskFirstToRaise();

    QString m_strSocketPath;
    CKivFileLock m_lock;
    CKivLocalServer m_server;
    std::function<void()> m_onRaise;
};
