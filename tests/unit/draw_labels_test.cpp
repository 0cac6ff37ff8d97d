// Labels and pixel reads: fresh reports, projected and world positions, texts cut to their slot
// and labels without a text, empty labels keeping their record and slot, the grey value's order
// of addition, and pixel indices in 64 bits that never read before the image.
#include <bit>
#include <cstring>
#include <string>

#include "draw/pixels.h"
#include "draw/projection.h"
#include "draw_test.h"

namespace quill::draw::testing {
namespace {

using DrawLabels = DrawTest;
using DrawPixels = DrawTest;

// Each label owns a slot of 64 bytes. The filling has no terminator, so a slot may be read as a
// string only after the call under test has written one, and a remaining '#' marks a byte that was
// not touched.
char* sentinel_texts(HostBuilder& builder, std::size_t labels) {
  char* texts = builder.guarded_array<char>(64 * labels);
  std::memset(texts, '#', 64 * labels);
  return texts;
}

TEST_F(DrawLabels, FreshLabelsReportMinusOneOnly) {
  std::int32_t count = 0;
  float* records = sentinel_floats(builder, 8);
  char* texts = sentinel_texts(builder, 1);
  draw_text_labels(&count, records, texts, false);
  EXPECT_EQ(count, -1);
  // The count is set back to 0 so that the second -1 must come from the number labels and not from
  // the call before.
  count = 0;
  draw_number_labels(&count, records, true);
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(changed(records, 8).empty());
  EXPECT_EQ(texts[0], '#');
}

TEST_F(DrawLabels, TextsAreCutToTheirSlotAndMissingTextsAreEmpty) {
  cache_view(builder, 200, 100, perspective_matrix());
  const std::string longest(63, 'a');
  V字画G = items_of(label_shape, {{f4(1, 1, -2), f4(1, 0, 0, 0)},
                                  {f4(2, 1, -2), f4(0, 1, 0, 0)},
                                  {f4(3, 1, -2), f4(0, 0, 1, 0)},
                                  {f4(4, 1, -2), f4(1, 1, 1, 0)}});
  iSize字画G = 4;
  // A slot holds 63 characters and the terminator. The lengths 63, 64 and 200 cover an exact fit,
  // one too many and far too many, and all three end up 63 long.
  V字G = {longest, std::string(64, 'b'), std::string(200, 'c')};  // label 3 has no text
  std::int32_t count = 0;
  float* records = sentinel_floats(builder, 32);
  char* texts = sentinel_texts(builder, 4);  // the last slot ends at a guard page
  draw_text_labels(&count, records, texts, false);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(texts), longest);
  EXPECT_EQ(std::string(texts + 64), std::string(63, 'b'));
  EXPECT_EQ(std::string(texts + 128), std::string(63, 'c'));
  // A label without a text gets only a terminator, and the rest of its slot keeps the old bytes.
  EXPECT_EQ(texts[192], '\0');
  EXPECT_EQ(texts[193], '#');
  // A record is eight floats, the position in 0 to 3 and the colour in 4 to 7, so label 1 has its
  // colour at 12 to 15. The labels were given alpha 0, yet the record always gets 1.
  EXPECT_EQ(records[7], 1.0F);   // colour alpha
  EXPECT_EQ(records[12], 0.0F);  // label 1's colour (0, 1, 0) with alpha 1
  EXPECT_EQ(records[13], 1.0F);
  EXPECT_EQ(records[15], 1.0F);
}

TEST_F(DrawLabels, PositionsProjectedOrInWorldCoordinates) {
  const CachedView view = cache_view(builder, 200, 100, perspective_matrix());
  // The fourth position value is 8 so that copying it would be noticed. World output writes x, y
  // and z and leaves float 3 alone.
  V数画G = items_of(label_shape, {{f4(1, 2, -3, 8), f4(0.5F, 0.25F, 0.125F, 0.0F)}});
  iSize数画G = 1;
  float* world = sentinel_floats(builder, 8);
  float* projected = sentinel_floats(builder, 8);
  std::int32_t count = 0;
  draw_number_labels(&count, world, true);
  draw_number_labels(&count, projected, false);
  EXPECT_EQ(world[0], 1.0F);
  EXPECT_EQ(world[2], -3.0F);
  EXPECT_TRUE(is_sentinel(world[3]));
  const ExpectedPixel p = expected_pixel(view, f4(1, 2, -3));
  // Comparing bit patterns demands the very same rounding as the expected projection and also
  // tells 0 from -0, which a float comparison would not.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(projected[0]), std::bit_cast<std::uint32_t>(p.x));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(projected[1]), std::bit_cast<std::uint32_t>(p.y));
  // A projected label writes only x and y, so floats 2 and 3 keep what the caller had there.
  EXPECT_TRUE(is_sentinel(projected[2]));
  EXPECT_TRUE(is_sentinel(projected[3]));
  for (float* record : {world, projected}) {
    EXPECT_EQ(record[4], 0.5F);
    EXPECT_EQ(record[6], 0.125F);
    EXPECT_EQ(record[7], 1.0F);
  }
}

TEST_F(DrawLabels, WorldCoordinatesNeedNoViewButProjectionsDo) {
  V字画G = items_of(label_shape, {{f4(1, 2, 3), f4(1, 1, 1, 1)}});
  iSize字画G = 1;
  V字G = {"x"};
  float* records = sentinel_floats(builder, 8);
  char* texts = sentinel_texts(builder, 1);
  std::int32_t count = 0;
  // No view has been cached in this test, so world output must not depend on one.
  draw_text_labels(&count, records, texts, true);
  EXPECT_EQ(records[1], 2.0F);
  EXPECT_EQ(std::string(texts), "x");
  float* unprojected = sentinel_floats(builder, 8);
  char* untouched = sentinel_texts(builder, 1);
  draw_text_labels(&count, unprojected, untouched, false);  // no view cached: empty
  // Without a view the label is treated like an empty one: x and y are written, while colour and
  // text stay untouched.
  EXPECT_EQ(changed(unprojected, 8), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(untouched[0], '#');
}

TEST_F(DrawLabels, EmptyLabelsAndTheTrailingClearTouchFloatsZeroAndOneOnly) {
  cache_view(builder, 200, 100, perspective_matrix());
  // A label is empty when x and y are both 0, whatever its z. With two in use, label 0 is empty
  // and label 1 is drawn. Label 2 lies past the range and is cleared, and label 3, empty again,
  // ends the clearing before label 4.
  V字画G = items_of(label_shape, {{f4(0, 0, 5), f4(1, 1, 1, 1)},
                                  {f4(1, 1, -2), f4(1, 1, 1, 1)},
                                  {f4(2, 2, -2), f4(1, 1, 1, 1)},
                                  {f4(0, 0, 1), f4(1, 1, 1, 1)},
                                  {f4(3, 3, -2), f4(1, 1, 1, 1)}});
  iSize字画G = 2;
  V字G = {"a", "b", "c", "d", "e"};
  float* records = sentinel_floats(builder, 40);
  char* texts = sentinel_texts(builder, 5);
  std::int32_t count = 0;
  draw_text_labels(&count, records, texts, false);
  // The empty label still counts, so label 1 keeps its own record and its text stays in the second
  // slot.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(changed(records, 8), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(records[0], 0.0F);
  EXPECT_EQ(texts[0], '#');
  EXPECT_EQ(std::string(texts + 64), "b");
  EXPECT_EQ(changed(records + 16, 8), (std::vector<std::size_t>{0, 1}));  // trailing clear
  EXPECT_EQ(texts[128], '#');
  EXPECT_TRUE(changed(records + 24, 16).empty());  // stopped at label 3
}

TEST_F(DrawLabels, NullTextsAndRecords) {
  V字画G = items_of(label_shape, {{f4(1, 2, 3), f4(1, 1, 1, 1)}});
  iSize字画G = 1;
  V字G = {"x"};
  std::int32_t count = sentinel_int;
  // Without records the call returns before it writes the count, so the caller's old value
  // remains.
  draw_text_labels(&count, nullptr, sentinel_texts(builder, 1), true);
  EXPECT_EQ(count, sentinel_int);
  float* records = sentinel_floats(builder, 8);
  // Missing text storage is no reason to stop: the count and the record are still written.
  draw_text_labels(&count, records, nullptr, true);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(records[0], 1.0F);
}

TEST_F(DrawPixels, GreyAddsInTheOrderGivenInFloat32) {
  // The grey is a quarter of the sum of all four values, and inverting takes it from 1. For 0.5,
  // 0.5, 0.5 and 0 the sum is 1.5, the grey 0.375 and the inverted value 0.625.
  const struct {
    float pixel[4];
    bool invert;
    float grey;
  } cases[] = {
      {{1, 1, 1, 1}, false, 1.0F},
      {{1, 1, 1, 1}, true, 0.0F},
      {{1, 0, 0, 0}, false, 0.25F},
      {{0.5F, 0.5F, 0.5F, 0}, true, 0.625F},
      // (1 + 1e8) rounds to 1e8, less 1e8 is 0, plus 1: 0.25. Summed pairwise it is 0, in double
      // 0.5.
      {{1e8F, 1, -1e8F, 1}, false, 0.25F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pixel_grey(c.pixel, c.invert), c.grey) << c.pixel[0] << " " << c.invert;
  }
  // A null pixel gives 0 even when inversion is asked for, not 1 - 0.
  EXPECT_EQ(pixel_grey(nullptr, true), 0.0F);
}

TEST_F(DrawPixels, ValueReadsFourFloatsOfARowOfPixels) {
  float* pixels = builder.guarded_array<float>(88);
  for (int i = 0; i < 88; ++i) pixels[i] = float(i);
  const std::int32_t width = 10;
  // The first coordinate counts floats and not pixels, while a row is four floats per pixel. The
  // index is 2 * 10 * 4 + 4 = 84, so the read covers 84 to 87, the end of the 88 floats.
  const std::int32_t position[2] = {4, 2};
  float out[4] = {};
  pixel_value(pixels, &width, position, out);
  EXPECT_EQ(out[0], 84.0F);
  EXPECT_EQ(out[3], 87.0F);  // the last floats before the guard page
}

TEST_F(DrawPixels, IndicesInSixtyFourBitsAndNeverBeforeTheImage) {
  // 40000 * 16384 * 4 is 2621440000, above the int32 limit of 2147483647, so the product has to be
  // formed in 64 bits.
  EXPECT_EQ(pixel_index(16384, 0, 40000), 2621440000LL);  // beyond int32: no wrap
  EXPECT_EQ(pixel_index(10, -1, 0), -1);
  float* pixels = builder.front_guarded_array<float>(8);  // a read before it faults
  const std::int32_t width = 1;
  float out[4] = {5, 5, 5, 5};
  // This position, the negative row and the negative width each lead to index -4. The call must
  // return without reading, so out keeps its 5s.
  const std::int32_t before_the_image[2] = {-4, 0};
  pixel_value(pixels, &width, before_the_image, out);
  const std::int32_t negative_row[2] = {0, -1};
  const std::int32_t negative_width = -1;
  const std::int32_t second_row[2] = {0, 1};
  pixel_value(pixels, &negative_width, second_row, out);
  pixel_value(pixels, &width, negative_row, out);
  EXPECT_EQ(out[0], 5.0F);
  const std::int32_t ok[2] = {0, 1};
  // Each pointer is null in turn while the others are valid, and none of these calls may change
  // out.
  pixel_value(nullptr, &width, ok, out);
  pixel_value(pixels, nullptr, ok, out);
  pixel_value(pixels, &width, nullptr, out);
  pixel_value(pixels, &width, ok, nullptr);
  EXPECT_EQ(out[0], 5.0F);
  // The same position with nothing missing reads floats 4 to 7, the last four. The change from 5
  // to 0 shows that the calls above were refused for their null pointer alone. It relies on the
  // array being handed out zeroed.
  pixel_value(pixels, &width, ok, out);
  EXPECT_EQ(out[0], 0.0F);
}

}  // namespace
}  // namespace quill::draw::testing
