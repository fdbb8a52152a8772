/*
 * Fills message placeholders and cuts UTF-8 text to a byte limit, with every cut going through
 * Utf8Prefix.
 */
#include "KivTextUtil.h"

#include <cstring>
#include <QByteArray>

QString FillPlaceholder(const QString& message, const QString& text)
{
    const qsizetype at = message.indexOf(QStringLiteral("<<"));
    if (at < 0)
        return message;
    // The five characters are skipped unchecked: in "Add <<N>> files" at is 4, and the rest
    // resumes at 9.
    return message.left(at) + text + message.mid(at + 5);
}

QString ReplaceCountPlaceholder(const QString& message, int number)
{
    return FillPlaceholder(message, QString::number(number));
}

QByteArray Utf8Prefix(const QByteArray& utf8, qsizetype limit)
{
    if (utf8.size() <= limit)
        return utf8;
    // Step back over continuation bytes so no character is cut in half.
    qsizetype length = qMax<qsizetype>(limit, 0);
    // utf8[length] is the first byte dropped. For 61 C3 A9 and limit 2 it is A9, a continuation
    // byte, so length falls to 1.
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    return utf8.left(length);
}

void CopyUtf8(const QByteArray& utf8, int bufferSize, char* buffer)
{
    if (!buffer || bufferSize <= 0)
        return;
    // One byte stays reserved for the zero.
    const QByteArray prefix = Utf8Prefix(utf8, bufferSize - 1);
    std::memcpy(buffer, prefix.constData(), prefix.size());
    buffer[prefix.size()] = '\0';
}

void ConvertToUtf8(const QString& text, int bufferSize, char* buffer)
{
    CopyUtf8(text.toUtf8(), bufferSize, buffer);
}
