#pragma once
// Pictures from the program's PNG resources.
#include <QImage>
#include "platform/KivResources.h"

// A picture decoded from a found resource; a null image when the resource
// is missing, empty or cannot be decoded. The image owns its pixels.
QImage CreateBitmapFromResource(const KivResource& resource);
// The same for the PNG resource with this id, decoded once per process.
QImage LoadPngResource(int id);
