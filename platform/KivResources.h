#pragma once
// Program resources by (type, id), embedded with Qt's resource system under
// ":/<type>/<id>" (for example ":/PNG/8053", ":/XML/1511"). Any thread, even
// before the application object exists.
#include <QByteArray>
#include <QString>

struct KivResource {
    QString path; // empty when not found
    bool IsValid() const { return !path.isEmpty(); }
};

KivResource FindKivResource(const QString& type, int id);
// The resource's bytes; empty when it is missing or empty.
QByteArray LoadKivResource(const KivResource& resource);
