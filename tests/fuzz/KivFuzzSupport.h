#pragma once
// What the fuzz targets share: the input as a file the readers can open,
// a scratch path for what they write, and the two templates installed.
#include <cstddef>
#include <cstdint>
#include <QString>

namespace KivFuzz {
// Once per process: an offscreen GUI application, and the content and
// schedule templates of the resources loaded and installed.
void Initialize();
// The input written to this process's input file; its path.
QString InputFile(const std::uint8_t* data, std::size_t size);
// A path this process may write and replace.
QString OutputFile();
} // namespace KivFuzz
