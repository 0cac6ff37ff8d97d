// User counting of data-blocks referenced by ID properties. Names and library paths in messages
// are host texts (UTF-8) and go out in the ANSI code page, each converted into a buffer of its own.
#include "prop/id_users.h"

#include <cstring>

#include "diag/diag.h"

namespace quill::prop {
namespace {

using host::ID;

int fake_user_limit(const ID& id) { return (id.flag & host::LIB_FAKEUSER) != 0 ? 1 : 0; }

// A host text field, terminated within its width, in the ANSI code page (the raw bytes when it
// does not convert).
class HostText {
 public:
  HostText(const char* field, std::size_t width) {
    const std::size_t length = strnlen(field, width < sizeof raw_ ? width : sizeof raw_ - 1);
    std::memcpy(raw_, field, length);
    raw_[length] = '\0';
    const char* converted = utf8_to_ansi(raw_, ansi_, wide_);
    text_ = converted != nullptr ? converted : raw_;
  }
  HostText(const HostText&) = delete;
  HostText& operator=(const HostText&) = delete;
  const char* c_str() const { return text_; }

 private:
  char raw_[text_buffer_size];
  char ansi_[text_buffer_size];
  char16_t wide_[text_buffer_size];
  const char* text_;
};

HostText name_of(const ID& id) { return HostText(id.name, sizeof id.name); }

HostText library_of(const ID& id) {
  if (id.lib == nullptr) return HostText("[Main]", 7);
  return HostText(id.lib->filepath, sizeof id.lib->filepath);
}

}  // namespace

void id_us_plus_no_lib(ID* id) {
  if (id == nullptr) return;
  constexpr std::int32_t both = host::LIB_TAG_EXTRAUSER | host::LIB_TAG_EXTRAUSER_SET;
  if ((id->tag & both) == both) {
    if (id->us < 1) assert_report(__FILE__, 73, "id_us_plus_no_lib", "id->us >= 1");
    // The extra user stands for this one now.
    id->tag &= ~host::LIB_TAG_EXTRAUSER_SET;
    return;
  }
  if (id->us < 0) assert_report(__FILE__, 80, "id_us_plus_no_lib", "id->us >= 0");
  ++id->us;
}

void id_us_min(ID* id) {
  if (id == nullptr) return;
  const int limit = fake_user_limit(*id);
  if (id->us > limit) {
    --id->us;
  } else {
    console_print("ID user decrement error: %s (from '%s'): %d ＜二 %d\n", name_of(*id).c_str(),
                  library_of(*id).c_str(), id->us, limit);
    assert_report(__FILE__, 114, "id_us_min", "0");
    id->us = limit;
  }
  if (id->us == limit && (id->tag & host::LIB_TAG_EXTRAUSER) != 0) id_us_ensure_real(id);
}

void id_us_ensure_real(ID* id) {
  if (id == nullptr) return;
  const int limit = fake_user_limit(*id);
  const bool extra_set_before = (id->tag & host::LIB_TAG_EXTRAUSER_SET) != 0;
  id->tag |= host::LIB_TAG_EXTRAUSER;
  if (id->us > limit) return;
  if (id->us < limit || extra_set_before) {
    console_print("ID user count error: %s (from '%s')\n", name_of(*id).c_str(),
                  library_of(*id).c_str());
    assert_report(__FILE__, 34, "id_us_ensure_real", "0");
  }
  id->tag |= host::LIB_TAG_EXTRAUSER_SET;
  id->us = limit + 1;
}

}  // namespace quill::prop
