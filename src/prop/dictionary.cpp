// The dictionary attributes over the ID-property engine, the name text and the shared test array.
#include "prop/dictionary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag/diag.h"
#include "host/idp_lookup.h"
#include "host/memory_blocks.h"
#include "platform/shared_data.h"
#include "prop/find_or_create.h"
#include "prop/idproperty.h"

namespace quill::prop {
namespace {

using host::IDProperty;

struct DictionaryState {
  char name[name_text_capacity] = {};
  // What this process published last (the shared record names it while no other process has
  // published since), and every array it published: none is freed while the library is loaded,
  // since a caller may still read one through an address it was given.
  std::int32_t* published = nullptr;
  std::int32_t published_count = -1;
  std::vector<std::int32_t*> arrays;
};
DictionaryState state;

// A caller's UTF-8 text in the ANSI code page, held by the caller's frame (raw when it does not
// convert).
class AnsiText {
 public:
  explicit AnsiText(const char* utf8) {
    const char* converted = utf8_to_ansi(utf8, bytes_, wide_);
    text_ = converted != nullptr ? converted : (utf8 != nullptr ? utf8 : "(null)");
  }
  AnsiText(const AnsiText&) = delete;
  AnsiText& operator=(const AnsiText&) = delete;
  const char* c_str() const { return text_; }

 private:
  char bytes_[text_buffer_size];
  char16_t wide_[text_buffer_size];
  const char* text_;
};

void print_missing_group(const char* wanted) {
  console_print("★★★idp巜s_ ,idp 二二 NULL %d  要找的字= %s\n", 0, wanted);
}

void print_not_found() { console_print("C_PT记录idp没有找到\n"); }

bool refused_for_host_allocator(const host::ID* block) {
  if (!host::host_allocator_is_guarded(block)) return false;
  console_print("★★★ 寄主用调试内存分配器: 不创建也不删除属性\n");
  return true;
}

bool is_double_array(const IDProperty* property) {
  return property != nullptr && property->type == host::IDP_ARRAY &&
         property->subtype == host::IDP_DOUBLE && property->data_pointer != nullptr;
}

bool id_name_is(const host::ID& id, const char* code, const char* name) {
  const std::size_t code_length = std::strlen(code);
  const std::size_t length = strnlen(id.name, sizeof id.name);
  return length == code_length + std::strlen(name) &&
         std::memcmp(id.name, code, code_length) == 0 &&
         std::memcmp(id.name + code_length, name, length - code_length) == 0;
}

// The published values this process may read: its own array, while the shared record still
// names it; none in a process that did not publish what the record holds.
std::int32_t readable_count(const platform::SharedTestData& shared) {
  const bool own = state.published != nullptr &&
                   shared.publisher == platform::shared_data().process_id() &&
                   shared.address == state.published && shared.count == state.published_count;
  return own ? state.published_count : 0;
}

void print_values(const std::int32_t* values, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) console_print("= %d·", values[i]);
}

}  // namespace

void create_dictionary_attribute(host::ID* block) {
  if (block == nullptr || refused_for_host_allocator(block)) return;
  if (block->properties == nullptr) {
    print_missing_group("LL");
    print_missing_group("iZorvik");
  }
  IDProperty* attribute = nullptr;
  find_or_create(u"ip属性", &block->properties, true, host::IDP_INT, &attribute);
  if (attribute != nullptr) console_print("创建了属性   %d      \n", attribute->data_val);
}

std::int32_t delete_attribute(host::bContext* context, host::ID* block, const char* name) {
  if (context == nullptr) {
    error_box("__", "◆", "C 二二 0", 144, u8"DeleteAttri", "HKIT.MAIN");
    return 0;
  }
  if (block == nullptr || name == nullptr || block->properties == nullptr) return 0;
  IDProperty* member = IDP_GetPropertyFromGroup(block->properties, name);
  if (member == nullptr || refused_for_host_allocator(block)) return 0;
  IDP_RemoveFromGroup(block->properties, member);
  free_property_value(member, true);
  host::MEM_freeN(member);
  return 1;
}

void empty_dictionary(host::ID* block, const char* name) {
  if (block == nullptr || name == nullptr || block->properties == nullptr) return;
  IDProperty* member = IDP_GetPropertyFromGroup(block->properties, name);
  if (member == nullptr || refused_for_host_allocator(block)) return;
  if (member->type != host::IDP_GROUP) {
    // Its value would go while the record still pointed at it (or still counted a user).
    console_print("★★★DeleteDict %s 不是组: 不改\n", AnsiText(name).c_str());
    return;
  }
  free_property_value(member, true);
}

std::int64_t has_attribute(const char* name, IDProperty** slot) {
  IDProperty* group = slot != nullptr ? *slot : nullptr;
  if (group == nullptr) {
    console_print("★★★ 卩属性  idp 二二 NULL %d  要找的字= %s\n", 0, AnsiText(name).c_str());
    return 0;
  }
  return host::idp巜s_(group, name) != nullptr ? 1 : 0;
}

void print_array_record(host::ID* block) {
  if (block == nullptr) return;
  if (block->properties == nullptr) print_missing_group("f_oA");
  IDProperty* record = host::idp巜s_(block->properties, "f_oA");
  if (record == nullptr) {
    print_missing_group("test");
    print_not_found();
    return;
  }
  IDProperty* test = record->type == host::IDP_GROUP ? host::idp巜s_(record, "test") : nullptr;
  if (!is_double_array(test)) {
    print_not_found();
    return;
  }
  const auto* values = static_cast<const double*>(test->data_pointer);
  for (std::int32_t i = 0; i < test->len; ++i) console_print("C_PT记录i维＝%f %d\n", values[i], 8);
}

host::Image* find_image(const char* name, host::bContext* context) {
  if (name == nullptr) {
    console_print("s要找的物名 ima=  %d!!\n", 0);
    return nullptr;
  }
  if (context == nullptr || context->data_main == nullptr) return nullptr;
  for (auto* image = static_cast<host::Image*>(context->data_main->images.first); image != nullptr;
       image = static_cast<host::Image*>(image->id.next)) {
    if (id_name_is(image->id, "IM", name)) return image;
  }
  return nullptr;
}

std::int32_t set_name(const char* text) {
  if (text == nullptr) return 0;
  const std::size_t length = strnlen(text, sizeof state.name - 1);
  std::memcpy(state.name, text, length);
  state.name[length] = '\0';
  return static_cast<std::int32_t>(length);
}

std::int32_t get_name(char* buffer) {
  if (buffer == nullptr) return 0;
  const std::size_t length = std::strlen(state.name);
  std::memcpy(buffer, state.name, length + 1);
  return length == 0 ? 0 : static_cast<unsigned char>(state.name[length - 1]);
}

void publish_test_array(std::int32_t count) {
  if (count < 0) {
    console_print("★★★TestSetiS %d: 个数为负, 不发布\n", count);
    return;
  }
  // At least one element, so an empty array still has an address of its own.
  auto* values = static_cast<std::int32_t*>(
      std::calloc(static_cast<std::size_t>(std::max(count, 1)), sizeof(std::int32_t)));
  if (values == nullptr) {
    console_print("★★★TestSetiS %d: 内存不足, 不发布\n", count);
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) values[i] = i;
  state.arrays.push_back(values);
  state.published = values;
  state.published_count = count;
  platform::SharedTestData& shared = platform::shared_data().test_data();
  shared.address = values;
  shared.count = count;
  shared.publisher = platform::shared_data().process_id();
}

std::int32_t read_test_count() {
  const platform::SharedTestData& shared = platform::shared_data().test_data();
  print_values(shared.address, readable_count(shared));
  return shared.count;
}

std::int32_t* read_test_array(std::int32_t count) {
  const platform::SharedTestData& shared = platform::shared_data().test_data();
  print_values(shared.address, std::min(std::max(count, 0), readable_count(shared)));
  return shared.address;
}

void reset_dictionary_state() {
  for (std::int32_t* values : state.arrays) std::free(values);
  state.arrays.clear();
  state = DictionaryState{};
}

}  // namespace quill::prop
