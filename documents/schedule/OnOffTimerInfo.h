#pragma once
// The on/off timer record of the schedule window. The window owns it; every
// schedule program it builds or reads only refers to it.
#include <cstdint>
#include <QString>

struct OnOffTimerInfo {
    int m_bUse = 0; // 1 when the display is switched on and off by the timer
    QString m_strDays = QStringLiteral("Sun,Mon,Tue,Wed,Thu,Fri,Sat");
    std::int64_t m_nOnTime = 28800; // seconds after midnight
    std::int64_t m_nOffTime = 79200;
    int m_nNodeId = -1; // the XML element last written or read
};
