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
// The `bytes` at `from` inside `block` (of `capacity_bytes`) mapped now, where the block is
// mapped apart.
void map_block_pages(void* block, std::size_t capacity_bytes, void* from, std::size_t bytes);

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
    const std::size_t wanted = room_for(count);
    if (wanted > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    data_ = static_cast<T*>(allocate_zeroed_block(wanted * sizeof(T)));
    capacity_ = wanted;
    size_ = count;
  }

  // The sizing rule, leaving elements from the old size on unwritten: the caller writes each.
  void size_for_writing(std::size_t count) {
    const std::size_t wanted = room_for(count);
    if (capacity_ < wanted) grow_to(wanted);
    size_ = count;
  }

  // For a caller about to write the elements [first, size), or nearly all of them: a large
  // table's pages are provided now, at once, which the system does in less time than page by
  // page at first writes.
  void map_for_writing(std::size_t first = 0) {
    if (first >= size_) return;
    map_block_pages(data_, capacity_ * sizeof(T), data_ + first, (size_ - first) * sizeof(T));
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
  // The sizing rule: room for 1.2 x count elements, truncated.
  static std::size_t room_for(std::size_t count) { return count + count / 5; }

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
//
// While every face has the same number of corners (a mesh of triangles only, or of quads only,
// as most files are), no entry is stored: entry f is f times that number. The first entry that
// breaks the pattern stores them all, and from then on they are a flat table.
class FaceStarts {
 public:
  std::size_t size() const { return uniform_ != 0 ? size_ : table_.size(); }
  bool empty() const { return size() == 0; }
  std::uint32_t operator[](std::size_t f) const { return reader()[f]; }
  // Every face's corner count while no entry is stored; 0 once they are.
  std::uint32_t uniform_corners() const { return uniform_; }

  // The entries as a value that a loop keeps in registers, where reading them through the
  // starts themselves would load the form again after every store the loop makes. Valid while
  // the starts are not changed.
  class Reader {
   public:
    Reader() = default;  // reads nothing
    std::uint32_t operator[](std::size_t f) const {
      return uniform_ != 0 ? static_cast<std::uint32_t>(f * uniform_) : table_[f];
    }

    // Calls visit(f, first_corner, corner_count) for the faces [first, end) in order, the form
    // of the starts looked at once rather than at every face.
    template <class Visit>
    void for_faces(std::size_t first, std::size_t end, Visit&& visit) const {
      if (first >= end) return;
      if (uniform_ == 3) {
        // Triangles, the commonest mesh, with their corner count known where the visitor is
        // inlined.
        for (std::size_t f = first, s = first * 3; f < end; ++f, s += 3) {
          visit(f, s, std::size_t{3});
        }
        return;
      }
      if (uniform_ != 0) {
        for (std::size_t f = first, s = first * uniform_; f < end; ++f, s += uniform_) {
          visit(f, s, std::size_t{uniform_});
        }
        return;
      }
      for (std::size_t f = first, s = table_[first]; f < end; ++f) {
        const std::size_t e = table_[f + 1];
        visit(f, s, e - s);
        s = e;
      }
    }

   private:
    friend class FaceStarts;
    Reader(std::uint32_t uniform, const std::uint32_t* table) : uniform_(uniform), table_(table) {}
    std::uint32_t uniform_ = 0;
    const std::uint32_t* table_ = nullptr;
  };
  Reader reader() const { return Reader(uniform_, table_.data()); }

  void push_back(std::uint32_t value) {
    if (uniform_ != 0) {
      if (value == size_ * uniform_) {
        ++size_;
        return;
      }
      store_entries();
    } else if (table_.size() == 1 && table_[0] == 0 && value != 0) {
      uniform_ = value;  // the first face's count: no entry stored while the others follow it
      size_ = 2;
      table_.release();
      return;
    }
    table_.push_back(value);
  }

  // The last entry (the corner total of the faces so far); there is at least one.
  std::uint32_t back() const {
    return uniform_ != 0 ? static_cast<std::uint32_t>((size_ - 1) * uniform_)
                         : table_[table_.size() - 1];
  }

  // Appends a face of `corners` corners after the last entry.
  void add_face(std::uint32_t corners) {
    if (uniform_ != 0 && corners == uniform_) {
      ++size_;
      return;
    }
    push_back(back() + corners);
  }

  // Sets entry f, which exists.
  void set(std::size_t f, std::uint32_t value) {
    if (uniform_ != 0) {
      if (value == f * uniform_) return;
      store_entries();
    }
    table_[f] = value;
  }

  // Lowers the size.
  void shrink_to(std::size_t count) {
    if (uniform_ == 0) {
      table_.shrink_to(count);
    } else if (count < size_) {
      size_ = count;
    }
  }

  void release() {
    table_.release();
    size_ = 0;
    uniform_ = 0;
  }

 private:
  void store_entries() {
    if (uniform_ == 0) return;
    table_.size_for_writing(size_);
    for (std::size_t f = 0; f < size_; ++f) table_[f] = static_cast<std::uint32_t>(f * uniform_);
    uniform_ = 0;
  }

  Table<std::uint32_t> table_;  // the entries, once stored
  std::size_t size_ = 0;        // the entries while none is stored
  std::uint32_t uniform_ = 0;
};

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
