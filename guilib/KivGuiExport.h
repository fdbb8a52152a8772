#pragma once
// Marks the classes and functions that libKivGuiLibrary exports; everything
// else in the library is built with hidden visibility.
#define KIVGUI_EXPORT __attribute__((visibility("default")))
