// Hash tables keyed by addresses, for indexes a call builds over data it does not own (which host
// records are live, which record stands for an address) and drops when it returns: one slot array
// per table, open addressing with linear probing, at most half full. Keys are non-null addresses
// compared by value; nothing behind them is ever read. There is no erase: such an index only
// grows during its short life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quill::base {

// A pair of addresses as one key (a parent and a child, say); empty while `first` is null.
struct AddressPair {
  const void* first = nullptr;
  const void* second = nullptr;
  friend bool operator==(const AddressPair&, const AddressPair&) = default;
};

inline bool key_is_empty(const void* key) { return key == nullptr; }
inline bool key_is_empty(const AddressPair& key) { return key.first == nullptr; }

// Host records are 8- or 16-byte aligned: the low bits carry nothing, the multiply spreads the
// rest over the whole word and the top bits pick the slot.
inline std::uint64_t key_bits(const void* key) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
}
inline std::uint64_t key_hash(const void* key) { return key_bits(key) * 0x9E3779B97F4A7C15ULL; }
inline std::uint64_t key_hash(const AddressPair& key) {
  return (key_bits(key.first) * 0x9E3779B97F4A7C15ULL) ^
         (key_bits(key.second) * 0xC2B2AE3D27D4EB4FULL);
}

template <class Key, class Value>
class AddressTable {
 public:
  // Room for `count` keys without growing.
  void reserve(std::size_t count) {
    std::size_t wanted = 16;
    while (wanted < count * 2) wanted *= 2;
    if (wanted > slots_.size()) rehash(wanted);
  }

  std::size_t size() const { return count_; }

  // The value stored for `key`, or null. Valid until the next insert.
  Value* find(const Key& key) {
    if (slots_.empty() || key_is_empty(key)) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      if (key_is_empty(slots_[i].key)) return nullptr;
      if (slots_[i].key == key) return &slots_[i].value;
    }
  }
  bool contains(const Key& key) { return find(key) != nullptr; }

  // Stores `value` for `key` unless the key is present already. Returns the stored value (the
  // earlier one when present; valid until the next insert) and whether the key was new. An empty
  // key (a null address) is never stored.
  std::pair<Value*, bool> insert(const Key& key, Value value) {
    if (key_is_empty(key)) return {nullptr, false};
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    std::size_t i = home(key);
    for (; !key_is_empty(slots_[i].key); i = (i + 1) & mask()) {
      if (slots_[i].key == key) return {&slots_[i].value, false};
    }
    slots_[i] = Slot{key, std::move(value)};
    ++count_;
    return {&slots_[i].value, true};
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(const Key& key) const {
    return static_cast<std::size_t>(key_hash(key) >> 20) & mask();
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    count_ = 0;
    for (Slot& slot : old) {
      if (!key_is_empty(slot.key)) insert(slot.key, std::move(slot.value));
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

template <class Value>
using AddressMap = AddressTable<const void*, Value>;
template <class Value>
using AddressPairMap = AddressTable<AddressPair, Value>;

// A set of addresses: an AddressMap whose values say nothing.
class AddressSet {
 public:
  void reserve(std::size_t count) { map_.reserve(count); }
  std::size_t size() const { return map_.size(); }
  bool contains(const void* key) { return map_.contains(key); }
  // Whether `key` was new.
  bool insert(const void* key) { return map_.insert(key, true).second; }

 private:
  AddressMap<bool> map_;
};

}  // namespace quill::base
