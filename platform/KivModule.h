#pragma once
// Our modules: shared libraries beside this library that bring many others
// with them (FFmpeg, libcurl, ...), loaded on their first use rather than at
// every start of the program, and kept loaded for its life.

// The module fileName beside this library; null, with a line on stderr,
// when it does not load. Callers load a module once and keep the handle.
void* KivLoadModule(const char* fileName);
// The address of name in module; null when either is missing.
void* KivModuleSymbol(void* module, const char* name);
