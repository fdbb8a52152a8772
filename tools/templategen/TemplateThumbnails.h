#pragma once
// The gallery pictures of the shipped templates: each <name>.lfd under the
// folder gets <name>.lfd.png beside it, the template rendered at thumbnail
// size, so the gallery need not render it.
#include <QByteArray>
#include <QString>

// contentXml: the content document's XML template. False, with a message
// on stderr, when a template cannot be rendered or its picture written.
bool WriteTemplateThumbnails(const QString& folder, const QByteArray& contentXml);
