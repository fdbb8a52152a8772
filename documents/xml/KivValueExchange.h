#pragma once
// One value text of a file against one model field, in the two directions of
// the exchange objects: reading parses the text into the field, writing
// replaces the text with the field's form.
#include <cstdint>
#include <QString>
#include "KivValueText.h"

// The directions of ExchangeData.
inline constexpr int KIV_EXCHANGE_READ = 0;  // tree to model
inline constexpr int KIV_EXCHANGE_WRITE = 2; // model to tree

inline void ExchangeText(QString& field, QString& value, int mode)
{
    if (mode == KIV_EXCHANGE_READ)
        field = value;
    else
        value = field;
}

inline void ExchangeInt(int& field, QString& value, int mode)
{
    if (mode == KIV_EXCHANGE_READ)
        field = ParseLeadingInt(value);
    else
        value = QString::number(field);
}

inline void ExchangeInt64(std::int64_t& field, QString& value, int mode)
{
    if (mode == KIV_EXCHANGE_READ)
        field = ParseInt64(value);
    else
        value = QString::number(field);
}

inline void ExchangeTime(std::int64_t& field, QString& value, int mode)
{
    if (mode == KIV_EXCHANGE_READ)
        field = ParseHms(value);
    else
        value = FormatSecondsHms(field);
}

// Reading hands the text to set; writing replaces it with what get gives.
template <typename Set, typename Get>
void ExchangeThrough(QString& value, int mode, Set set, Get get)
{
    if (mode == KIV_EXCHANGE_READ)
        set(value);
    else
        value = get();
}

// A value that is written from the model and not read.
inline void ExchangeWritten(const QString& field, QString& value, int mode)
{
    if (mode != KIV_EXCHANGE_READ)
        value = field;
}
