// Flat tables for every subsystem that keeps large per-element data: Table<T> is one allocation of
// trivially copyable elements, FaceLists<T> is one value per face corner found through a shared
// table of face starts, so that a mesh of a million faces costs a handful of allocations, never
// one per face.
//
// Sizing follows the library's one rule: when the capacity is below 1.2 times the needed count
// (truncated), storage first grows to that; then the table holds exactly the needed count. The
// spare room is allocated but never written, so it costs address space, not resident memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace quill::base {

// Storage of the tables: plain heap blocks, except that large blocks are mapped apart by the
// platform (platform/mapped_blocks.h: a growth keeps them where they lie instead of copying
// them), so that spare room nobody writes costs no resident memory and every import pays the
// same for its first touches.
void* allocate_block(std::size_t bytes);
// A block whose bytes are zero: mapped blocks come zero from the system and are not written.
void* allocate_zeroed_block(std::size_t bytes);
void* grow_block(void* block, std::size_t old_bytes, std::size_t new_bytes);
void free_block(void* block, std::size_t bytes);

template <class T>
class Table {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Table() = default;
  ~Table() { free_block(data_, capacity_ * sizeof(T)); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  Table(Table&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  Table& operator=(Table&& other) noexcept {
    if (this != &other) {
      free_block(data_, capacity_ * sizeof(T));
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  // The sizing rule; elements from the old size on become `fill`.
  void size_to(std::size_t count, const T& fill = T{}) {
    const std::size_t old = size_;
    size_for_writing(count);
    for (std::size_t i = old; i < count; ++i) data_[i] = fill;
  }

  // The sizing rule; elements from the old size on become zero. A table that holds no storage
  // yet takes a zeroed block, so that its pages are first touched where they are first written.
  void size_to_zeros(std::size_t count) {
    if (data_ != nullptr) {
      size_to(count, T{});
      return;
    }
    const std::size_t wanted = count + count / 5;  // the sizing rule
    if (wanted > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    data_ = static_cast<T*>(allocate_zeroed_block(wanted * sizeof(T)));
    capacity_ = wanted;
    size_ = count;
  }

  // The sizing rule, leaving elements from the old size on unwritten: the caller writes each.
  void size_for_writing(std::size_t count) {
    const std::size_t wanted = count + count / 5;  // 1.2 x count, truncated
    if (capacity_ < wanted) grow_to(wanted);
    size_ = count;
  }

  // Room for `count` elements without changing the size.
  void reserve(std::size_t count) {
    if (capacity_ < count) grow_to(count);
  }

  // Appends, doubling the storage when full (for tables whose final size is not known ahead).
  void push_back(const T& value) {
    if (size_ == capacity_) grow_to(capacity_ < 16 ? 16 : capacity_ * 2);
    data_[size_++] = value;
  }

  // Raises the size to `count`, at most the capacity, over elements the caller has written
  // into the reserved room.
  void grow_size_within_capacity(std::size_t count) {
    if (count > size_ && count <= capacity_) size_ = count;
  }

  // Lowers the size; storage stays.
  void shrink_to(std::size_t count) {
    if (count < size_) size_ = count;
  }

  void clear() { size_ = 0; }

  // Frees the storage.
  void release() {
    free_block(data_, capacity_ * sizeof(T));
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::span<T> span() { return {data_, size_}; }
  std::span<const T> span() const { return {data_, size_}; }

 private:
  void grow_to(std::size_t capacity) {
    if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* grown = grow_block(data_, capacity_ * sizeof(T), capacity * sizeof(T));
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Face starts: entry f is the first corner of face f, the last entry the corner total; a table
// with no face holds the single entry 0 or nothing at all.
using FaceStarts = Table<std::uint32_t>;

// One value per corner of every face, faces one after the other. The face starts are shared
// between the tables that describe the same faces (vertex indices, corner edges, corner
// coordinates), so they are stored once.
template <class T>
struct FaceLists {
  std::shared_ptr<FaceStarts> starts;
  Table<T> values;

  std::size_t face_count() const {
    return starts != nullptr && starts->size() > 0 ? starts->size() - 1 : 0;
  }
  std::size_t corner_count(std::size_t face) const {
    return (*starts)[face + 1] - (*starts)[face];
  }
  std::span<T> face(std::size_t f) {
    return {values.data() + (*starts)[f], corner_count(f)};
  }
  std::span<const T> face(std::size_t f) const {
    return {values.data() + (*starts)[f], corner_count(f)};
  }
  bool empty() const { return face_count() == 0; }
  void release() {
    starts.reset();
    values.release();
  }
};

}  // namespace quill::base
