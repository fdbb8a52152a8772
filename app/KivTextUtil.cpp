/*
 * Fills message placeholders and copies UTF-8 into fixed buffers without splitting a character.
 */
#include "KivTextUtil.h"

#include <cstring>
#include <QByteArray>

QString FillPlaceholder(const QString& message, const QString& text)
{
    const qsizetype at = message.indexOf(QStringLiteral("<<"));
    if (at < 0)
        return message;
    // The placeholder's length is fixed at five: "Copied <<N>> files" with 12 gives "Copied 12
    // files".
    return message.left(at) + text + message.mid(at + 5);
}

QString ReplaceCountPlaceholder(const QString& message, int number)
{
    return FillPlaceholder(message, QString::number(number));
}

void CopyUtf8(const QByteArray& utf8, int bufferSize, char* buffer)
{
    if (!buffer || bufferSize <= 0)
        return;
    qsizetype length = qMin<qsizetype>(utf8.size(), bufferSize - 1);
    // Step back over continuation bytes so no character is cut in half.
    if (length < utf8.size()) {
        // Bytes 61 C3 A9 with a buffer of 3 start at length 2; A9 is a continuation byte, so only
        // 61 is copied.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, utf8.constData(), length);
    buffer[length] = '\0';
}

void ConvertToUtf8(const QString& text, int bufferSize, char* buffer)
{
    CopyUtf8(text.toUtf8(), bufferSize, buffer);
}
