// 卍Bool: a growable array of one-byte truth values that knows the name of the global holding it,
// so that an index out of range prints a message naming the array instead of touching memory.
#pragma once

#include <cstdint>

namespace quill {

class 卍Bool {
 public:
  explicit 卍Bool(const char* name);
  ~卍Bool();
  卍Bool(const 卍Bool&) = delete;
  卍Bool& operator=(const 卍Bool&) = delete;

  // Grows storage to exactly `n` bytes when `n` exceeds the capacity; new elements read false.
  // Shrinking only lowers the count.
  void resize(int n);
  // Out-of-range indices print the bounds message; get then returns false and set does nothing.
  bool get(int i) const;
  void set(int i, bool value);
  // Every element becomes false; the count stays.
  void clear();

  int count() const { return count_; }
  int last() const { return last_; }
  int capacity() const { return capacity_; }
  const char* name() const { return name_; }

 private:
  bool in_range(int i) const;

  std::uint8_t* data_ = nullptr;
  int count_ = 0;
  int last_ = -1;
  int capacity_ = 0;
  const char* name_;
};

}  // namespace quill
