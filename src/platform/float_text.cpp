#include "platform/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessera {

std::string ShortestFloatText(float value) {
    char text[48];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    const auto written = std::to_chars(text, text + sizeof text, value);
    if (written.ec == std::errc()) return std::string(text, written.ptr);
#endif
    // Libraries without floating-point to_chars (the browser build's): the fewest significant
    // digits that read back as the same float.
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

}  // namespace tessera
