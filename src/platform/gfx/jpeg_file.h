#pragma once
// Writing a picture as a JPEG file. The file is written beside its final name first and then
// renamed over it, so an older picture is replaced whole or stays as it was.
#include <string>

#include "platform/gfx/image.h"

namespace tessera {

// quality 1..100. False (logged) for an empty picture or a file that cannot be written.
bool WriteJpegFile(const Image& image, const std::string& path, int quality);

// A copy of the w x h rectangle at (x, y) of `source`, clipped to it (empty when nothing is left).
Image CropImage(const Image& source, int x, int y, int w, int h);

}  // namespace tessera
