#pragma once
#include <QString>
// The built-in English text of a text id; empty when the table has none.
QString KivBuiltInString(int id);
