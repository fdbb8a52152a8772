#pragma once
#include <QString>
// A new GUID as lower-case text without braces.
QString NewGuidText();
