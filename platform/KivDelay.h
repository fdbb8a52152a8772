#pragma once
// Fixed waits of the program. Tests set the scale to 0.
namespace KivDelay {
void Sleep(int milliseconds);
void SetScale(double scale);
double Scale();
} // namespace KivDelay
