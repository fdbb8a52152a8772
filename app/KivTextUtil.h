#pragma once
// Small text helpers: message placeholders and UTF-8 conversion.
#include <QString>

// Puts text (or the number) in place of the first five-character "<<X>>"
// placeholder. A message without "<<" is returned as it is.
QString FillPlaceholder(const QString& message, const QString& text);
QString ReplaceCountPlaceholder(const QString& message, int number);

// The UTF-8 form of text with its terminating zero in buffer, cut at a
// character boundary when it does not fit.
void ConvertToUtf8(const QString& text, int bufferSize, char* buffer);
