// Object matrix inversion and copies, and the dumps of an object's matrices and placement.
#include "view/object_matrix.h"

#include <cstring>

#include "diag/diag.h"
#include "math/matrix.h"

namespace quill::view {
namespace {

using math::Mat4;

constexpr const char* dashes13 = "－－－－－－－－－－－－－\n";

// The full ID name ("OB" + name) converted for the console, bounded to its field; empty when it
// does not convert.
const char* printable_name(const host::Object& object) {
  char name[sizeof object.id.name + 1] = {};
  std::memcpy(name, object.id.name, sizeof object.id.name);
  const char* text = utf8_to_ansi(name);
  return text != nullptr ? text : "";
}

void print_matrix(const char* name, const char* title, const Mat4 m) {
  console_print("%s %s \n", name, title);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) console_print("  %f  ", static_cast<double>(m[c][r]));
    console_print("\n");
  }
}

}  // namespace

void invert_object_matrix(host::Object* object) {
  if (object != nullptr) math::invert_in_place(object->obmat);
}

std::int32_t invert_matrix_into(const float* source, float* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  const auto* s = reinterpret_cast<const float(*)[4]>(source);
  auto* d = reinterpret_cast<float(*)[4]>(destination);
  return math::invert_into(s, d) ? 1 : 0;
}

void copy_object_matrix(host::Object* const* slot, float* destination) {
  if (slot == nullptr || *slot == nullptr || destination == nullptr) return;
  std::memcpy(destination, (*slot)->obmat, sizeof(Mat4));
}

void print_object_matrices(const host::Object* object) {
  if (object == nullptr) return;
  // The name is converted once per block: each conversion reuses the shared buffer.
  print_matrix(printable_name(*object), "o->obmat＝", object->obmat);
  print_matrix(printable_name(*object), "o->imat", object->imat);
  Mat4 inverse;
  math::invert_into(object->obmat, inverse);
  print_matrix(printable_name(*object), "f44反", inverse);
  console_print("%s", dashes13);
}

void print_object_placement(const host::Object* object) {
  if (object == nullptr) return;
  const float* loc = object->loc;
  console_print("物体丅%f   %f   %f\n", static_cast<double>(loc[0]), static_cast<double>(loc[1]),
                static_cast<double>(loc[2]));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) console_print("矩阵＝%f  ", static_cast<double>(object->obmat[c][r]));
    console_print("\n");
  }
  console_print("%s", dashes13);
}

void print_number(double number) { console_print("物体三%f\n", number); }

}  // namespace quill::view
