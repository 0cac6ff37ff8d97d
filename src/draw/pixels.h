// Reading pixels of a caller's float RGBA image (four floats a pixel, rows of `width` pixels).
#pragma once

#include <cstdint>

namespace quill::draw {

// The float index position[0] + 4 * width * position[1], in 64 bits (position[0] counts floats
// within a row, position[1] rows); negative when the inputs point before the image.
std::int64_t pixel_index(std::int32_t width, std::int32_t column_float, std::int32_t row);

// out[0..3] := the four floats at pixel_index; nothing when any pointer is null or the index is
// negative. The image must hold them: no height is known here.
void pixel_value(const float* pixels, const std::int32_t* width, const std::int32_t* position,
                 float* out);

// (p[1] + p[0] + p[2] + p[3]) * 0.25 in float32, alpha included; 1 minus that when `invert`;
// 0 for a null pixel.
float pixel_grey(const float* pixel, bool invert);

}  // namespace quill::draw
