#pragma once
// The language id that texts and fonts follow.

// The low 16 bits of the program key's Locale value under HKEY_CLASSES_ROOT
// when it can be read, else the Windows primary language id of the user's
// locale (0 for a language the program has no texts for). Read on every
// call, from any thread.
int KivLanguageId();
