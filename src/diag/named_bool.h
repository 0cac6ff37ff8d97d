// 卍Bool: a growable array of one-byte truth values that knows the name of the global holding it,
// so that an index out of range prints a message naming the array instead of touching memory.
// The import's per-object flags are 卍Bool globals, named once when the library is loaded.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

class 卍Bool {
 public:
  explicit 卍Bool(const char* name);
  ~卍Bool();
  卍Bool(const 卍Bool&) = delete;
  卍Bool& operator=(const 卍Bool&) = delete;

  // Grows storage to exactly `n` bytes when `n` exceeds the capacity, keeping the elements held;
  // elements from the old count up to `n` - 1 read false. Shrinking only lowers the count. A
  // negative `n` empties the array.
  void resize(int n);
  // An index below 0 or above last() prints the bounds message naming the array and touches
  // nothing: get then returns false and set does nothing. set stores 1 for true.
  bool get(int i) const;
  void set(int i, bool value);
  // Every element becomes false; the count stays.
  void clear();

  int count() const { return count_; }
  int last() const { return last_; }  // count() - 1: -1 when empty
  int capacity() const { return capacity_; }  // bytes allocated
  const char* name() const { return name_.c_str(); }

 private:
  bool in_range(int i) const;

  std::uint8_t* data_ = nullptr;
  int count_ = 0;
  int last_ = -1;
  int capacity_ = 0;
  std::string name_;
};

}  // namespace quill
