/*
 * Encodes a picture as JPEG in memory, then writes it to a temporary file that is renamed into
 * place; it also cuts rectangles out of pictures.
 */
#include "platform/gfx/jpeg_file.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace tessera {
namespace {

// The encoder hands over its output in pieces, so each call appends to the vector passed as
// context.
void AppendToFile(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WriteJpegFile(const Image& image, const std::string& path, int quality) {
    // The encoder reads width * height * 4 bytes, so a shorter buffer is refused. The size_t cast
    // comes first to keep large products out of int arithmetic.
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        TLOG_ERROR("jpeg: no picture to write to \"" << path << "\"");
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!stbi_write_jpg_to_func(&AppendToFile, &bytes, image.width, image.height, 4, image.rgba.data(),
                                std::clamp(quality, 1, 100)) ||
        bytes.empty()) {
        TLOG_ERROR("jpeg: the picture for \"" << path << "\" could not be encoded");
        return false;
    }
    // Same folder as the target, so the rename stays within one file system.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        TLOG_ERROR("jpeg: cannot write \"" << temp << "\" (" << std::strerror(errno) << ")");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here. The file is closed
    // even after a short write, and renamed only if both steps succeeded.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        TLOG_ERROR("jpeg: cannot write \"" << path << "\" (" << std::strerror(errno) << ")");
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Cropping 30 x 20 at (-10, 70) from a 100 x 80 source keeps columns 0 to 19 and rows 70 to 79, a
// 20 x 10 picture.
Image CropImage(const Image& source, int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(source.width, x + w), y1 = std::min(source.height, y + h);
    if (x1 <= x0 || y1 <= y0) return Image();
    Image out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row) {
        std::memcpy(out.At(0, row - y0), source.At(x0, row), static_cast<size_t>(out.width) * 4);
    }
    return out;
}

}  // namespace tessera
