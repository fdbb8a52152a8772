#pragma once
// The named character references the markup readers decode.
#include <optional>
#include <QStringView>

// The character of the reference name (case-sensitive, without & and ;);
// 0 for a reference that is removed; none for an unknown name.
std::optional<char16_t> KivLookupHtmlEntity(QStringView name);
