#pragma once
// The display's external inputs: their ids and the texts that name them in
// the input-source chooser and the input source panel.
#include <span>
#include <QString>

struct KivInputSource {
    int id;
    int textId;
    int extraId; // the words in brackets behind the text; 0 for none
};

constexpr int KIV_SOURCE_TV = 18;

// Every input, in the order a name is looked up.
std::span<const KivInputSource> KivInputSources();
// Null for an id that is not an input.
const KivInputSource* KivFindInputSource(int id);
// The text, then " (" extra ")" when the input has extra words.
QString KivInputSourceName(const KivInputSource& source);
// The input named text; TV when none is.
int KivInputSourceIdFromName(const QString& text);
