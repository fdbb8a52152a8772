#pragma once
// The values start-up reads from the desktop and the settings.
#include <QByteArray>
#include <QString>
#include "platform/KivTypes.h"

class CKivAppState;
class CKivXmlStore;

// 0 (12-hour clock) when a Qt time format shows an AM/PM marker ("ap",
// "AP", "a", "A" outside quoted text), else 1.
int ClockFlagFromTimeFormat(const QString& format);
// m_nLocation from the Location setting: 0 and 1 as read; any other value,
// or none, 2.
int LocationFromSetting(bool read, DWORD value);
// 96 / dpi; 1.0 when the dpi is unknown (0 or less).
float DpiScaleFor(double dpi);
// The bytes of the embedded XML template of that id; empty when missing.
QByteArray LoadTemplateText(int id);
// Parses the state's two template texts into the store; a template that
// does not parse is logged and keeps the id -1.
void ParseTemplates(const CKivAppState& state, CKivXmlStore& store);
