// The label projections: text and number labels (position, colour) into 32-byte records, as
// region pixels or as world coordinates, and each text label's text into its 64-byte slot.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "draw/project_point.h"
#include "draw/store.h"

namespace quill::draw {

namespace {

constexpr std::size_t label_record_floats = 8;
constexpr std::size_t text_slot_bytes = 64;

// Label i's text, cut to fit its slot with the terminator; a label without a text gets "".
void write_text(char* slot, const std::vector<std::string>& texts, std::size_t i) {
  const std::size_t length =
      i < texts.size() ? std::min(texts[i].size(), text_slot_bytes - 1) : std::size_t{0};
  if (length > 0) std::memcpy(slot, texts[i].data(), length);
  slot[length] = '\0';
}

// Slot 0 and the colour of a label that is drawn; false when it is cleared instead.
bool draw_label(const View& view, std::span<const float4> label, bool world, float* record) {
  if (label.size() < label_shape || xy_zero(label[0])) return false;
  if (world) {
    std::memcpy(record, label[0].v, 3 * sizeof(float));
  } else {
    const Pixel pixel = project(view, label[0]);
    if (!pixel.visible) return false;
    record[0] = pixel.x;
    record[1] = pixel.y;
  }
  record[4] = label[1].v[0];
  record[5] = label[1].v[1];
  record[6] = label[1].v[2];
  record[7] = 1.0F;
  return true;
}

// A cleared label: floats 0 and 1 only, its text slot untouched.
void clear_label(float* record) {
  record[0] = 0.0F;
  record[1] = 0.0F;
}

void draw_labels(const Items& labels, std::int32_t in_use, std::int32_t* count, float* records,
                 const std::vector<std::string>* texts, char* slots, bool world) {
  if (in_use <= -1) {
    if (count != nullptr) *count = in_use;
    return;
  }
  if (records == nullptr) return;
  const View view = world ? View{} : current_view();
  const std::size_t used = std::min(static_cast<std::size_t>(in_use), labels.size());
  std::size_t i = 0;
  for (float* record = records; i < used; ++i, record += label_record_floats) {
    if (!draw_label(view, labels.item(i), world, record)) {
      clear_label(record);
    } else if (texts != nullptr && slots != nullptr) {
      write_text(slots + text_slot_bytes * i, *texts, i);
    }
  }
  for (; i < labels.size(); ++i) {
    const std::span<const float4> label = labels.item(i);
    if (label.size() < label_shape || xy_zero(label[0])) break;
    clear_label(records + label_record_floats * i);
  }
  if (count != nullptr) *count = static_cast<std::int32_t>(used);
}

}  // namespace

void draw_text_labels(std::int32_t* count, float* records, char* texts, bool world) {
  DrawState& s = draw_state();
  draw_labels(s.V字画G, s.iSize字画G, count, records, &s.V字G, texts, world);
}

void draw_number_labels(std::int32_t* count, float* records, bool world) {
  DrawState& s = draw_state();
  draw_labels(s.V数画G, s.iSize数画G, count, records, nullptr, nullptr, world);
}

}  // namespace quill::draw
