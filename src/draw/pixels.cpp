// Pixel reads of a caller's float image: one pixel's four floats, and its grey value.
#include "draw/pixels.h"

#include <cstring>

namespace quill::draw {

std::int64_t pixel_index(std::int32_t width, std::int32_t column_float, std::int32_t row) {
  return std::int64_t{column_float} + 4 * std::int64_t{width} * std::int64_t{row};
}

void pixel_value(const float* pixels, const std::int32_t* width, const std::int32_t* position,
                 float* out) {
  if (pixels == nullptr || width == nullptr || position == nullptr || out == nullptr) return;
  const std::int64_t index = pixel_index(*width, position[0], position[1]);
  if (index < 0) return;
  std::memcpy(out, pixels + index, 4 * sizeof(float));
}

float pixel_grey(const float* pixel, bool invert) {
  if (pixel == nullptr) return 0.0F;
  const float grey = (pixel[1] + pixel[0] + pixel[2] + pixel[3]) * 0.25F;
  return invert ? 1.0F - grey : grey;
}

}  // namespace quill::draw
