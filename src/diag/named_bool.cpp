// 卍Bool storage and its bounds messages.
#include "diag/named_bool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "diag/diag.h"

namespace quill {

// Holds truth values as bytes in a realloc block that the object owns and frees. Resizing keeps
// last_ at count_ - 1, and get and set both pass through one bounds check against it before
// touching the bytes.
卍Bool::卍Bool(const char* name) : name_(name != nullptr ? name : "") {}

卍Bool::~卍Bool() {
  if (capacity_ > 0) std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  count_ = 0;
  last_ = -1;
}

void 卍Bool::resize(int n) {
  if (n < 0) n = 0;
  if (n > capacity_) {
    void* grown = std::realloc(data_, static_cast<std::size_t>(n));
    // On failure realloc leaves the old block alone, so throwing before any member changes keeps
    // the array usable.
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = n;
  }
  // Also clears bytes left by a shrink: going from 5 to 2 to 4 zeroes elements 2 and 3.
  if (n > count_) {
    std::memset(data_ + count_, 0, static_cast<std::size_t>(n - count_));
  }
  count_ = n;
  last_ = n - 1;
}

bool 卍Bool::in_range(int i) const {
  if (i < 0) {
    console_print("★★★卍Bool越界:ξ ＜ 0 ,ξ = %d · name=%s\n", i, name_.c_str());
    return false;
  }
  if (i > last_) {
    console_print("★★★卍Bool越界:ξ>size一,ξ = %d  ·isize= %d·size一= %d· name=%s\n", i, count_,
                  last_, name_.c_str());
    return false;
  }
  return true;
}

bool 卍Bool::get(int i) const { return in_range(i) && data_[i] != 0; }

void 卍Bool::set(int i, bool value) {
  if (in_range(i)) data_[i] = value ? 1 : 0;
}

void 卍Bool::clear() {
  if (count_ > 0) std::memset(data_, 0, static_cast<std::size_t>(count_));
}

}  // namespace quill
