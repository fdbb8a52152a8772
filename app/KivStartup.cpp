/*
 * Turns raw start-up input (a time format, a setting, a screen dpi, embedded templates) into
 * values the application state can hold, with a fallback for unusable input.
 */
#include "KivStartup.h"

#include "core/KivAppState.h"
#include "core/KivLog.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

int ClockFlagFromTimeFormat(const QString& format)
{
    bool quoted = false;
    for (const QChar c : format) {
        // A doubled quote, Qt's escape for a literal one, toggles twice and changes nothing: in "h
        // 'o''clock' a" the last a still counts.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return 0;
    }
    return 1;
}

int LocationFromSetting(bool read, DWORD value)
{
    // value is unsigned, so one upper bound is enough.
    return read && value <= 1 ? static_cast<int>(value) : 2;
}

float DpiScaleFor(double dpi)
{
    return dpi > 0 ? static_cast<float>(96.0 / dpi) : 1.0f;
}

QByteArray LoadTemplateText(int id)
{
    return LoadKivResource(FindKivResource(QStringLiteral("XML"), id));
}

void ParseTemplates(const CKivAppState& state, CKivXmlStore& store)
{
    store.LoadTemplates(state.m_strContentTemplateXml, state.m_strScheduleTemplateXml);
    if (store.m_nContentTemplateDoc < 0)
        WriteLog("The content template (XML 1511) does not parse; contents cannot be made.");
    if (store.m_nScheduleTemplateDoc < 0)
        WriteLog("The schedule template (XML 1512) does not parse; schedules cannot be made.");
}
