// Object matrix utilities (inverting and copying an object's world matrix, inverting a caller's
// matrix) and the console dumps of an object's placement. Matrices are 16 floats in the host's
// order, axis by axis. A null object (or slot) does nothing.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::view {

// Δ逆矩阵: obmat becomes its inverse; a singular obmat stays unchanged.
void invert_object_matrix(host::Object* object);

// ΔΔ反转f44一为f44二: the inverse of `source` into `destination` (the two may be one array).
// 1 when inverted; 0 for a singular matrix (destination then holds the partly eliminated values)
// or a null argument (nothing written).
std::int32_t invert_matrix_into(const float* source, float* destination);

// o_f16: the obmat of the object `*slot` holds into `destination`; nothing for a null slot or
// object.
void copy_object_matrix(host::Object* const* slot, float* destination);

// PT物f44: obmat, imat and a freshly computed inverse of obmat (partly eliminated when singular),
// each under a line with the object's name, then 13 full-width dashes.
void print_object_matrices(const host::Object* object);

// ΔPT物体: "物体丅%f   %f   %f" with loc, the four axes of obmat as "矩阵＝%f  " lines, 13 dashes.
void print_object_placement(const host::Object* object);

// ΔΔ物体三: "物体三%f".
void print_number(double number);

}  // namespace quill::view
