#pragma once
// Contents made in tests: pictures and clips written into a folder, and a
// content with backgrounds and zones built from them in memory.
#include <memory>
#include <QColor>
#include <QString>
#include <QStringList>
#include "documents/content/KivContent.h"

namespace KivContentFixture {

// A picture of one colour (with a white mark in its top left quarter, so
// turns show) written by its extension's format.
QString MakePicture(const QString& path, int width, int height, const QColor& color);
// A one-second clip of one colour, H.264 in MP4.
QString MakeClip(const QString& path, const QColor& color);
QByteArray ReadAll(const QString& path);

// A content of this size with player type and name set.
class Builder {
public:
    Builder(int width, int height);

    Builder& Backgrounds(const QString& global, const QString& local);
    Builder& Color(const QColor& color);
    Builder& Pictures(const RECT& zone, const QStringList& paths);
    Builder& Clips(const RECT& zone, const QStringList& paths);
    Builder& Text(const RECT& zone, const QString& markup);
    // An input-source zone with its preview picture.
    Builder& Input(const RECT& zone, int sourceType);
    // Groups the zones; the content as loaded from a file.
    std::unique_ptr<CKivContent> Build();

private:
    std::unique_ptr<CKivContent> m_content;
};

// Writes the content as a .lfd (paths kept) through its exchange.
HRESULT Write(CKivContent& content, const QString& path);

// A portrait content with one picture zone (its red pic.jpg beside it),
// written as folder/name with the player type given (ours when empty).
QString WriteContentFile(const QString& folder, const QString& name, const QString& playerType = {});

} // namespace KivContentFixture
