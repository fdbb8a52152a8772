#pragma once
// Small text helpers: message placeholders and UTF-8 conversion.
#include <QByteArray>
#include <QString>

// Puts text (or the number) in place of the first five-character "<<X>>"
// placeholder. A message without "<<" is returned as it is.
QString FillPlaceholder(const QString& message, const QString& text);
QString ReplaceCountPlaceholder(const QString& message, int number);

// The first bytes of utf8 that fit in limit, without cutting a character.
QByteArray Utf8Prefix(const QByteArray& utf8, qsizetype limit);

// UTF-8 bytes with a terminating zero in buffer, cut at a character boundary
// when they do not fit.
void CopyUtf8(const QByteArray& utf8, int bufferSize, char* buffer);
// The UTF-8 form of text, as CopyUtf8 stores it.
void ConvertToUtf8(const QString& text, int bufferSize, char* buffer);
