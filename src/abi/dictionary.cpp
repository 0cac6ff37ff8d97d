// The export table of the dictionary attributes: create, delete, empty, test and print ID
// properties of a data-block, the image lookup, the name text and the shared test array. Each
// export is a thin shim over prop/dictionary.h.
#include "abi/export.h"
#include "prop/dictionary.h"

using quill::guarded;
using quill::abi::host_record;
namespace host = quill::host;
namespace prop = quill::prop;

// ---- Dictionary attributes ----------------------------------------------------------------------

extern "C" QUILL_API void ΔΔ创建字典属性(void*, ID* block) {
  // The first C parameter is unnamed and dropped. Callers still have to fill that slot, because
  // the block is read from the second.
  guarded(u8"ΔΔ创建字典属性",
          [&] { prop::create_dictionary_attribute(host_record<host::ID>(block)); });
}

extern "C" QUILL_API int32_t DeleteAttri(bContext* context, ID* block, const char* name) {
  return guarded(u8"DeleteAttri", 0, [&] {
    return prop::delete_attribute(host_record<host::bContext>(context),
                                  host_record<host::ID>(block), name);
  });
}

// Goes to empty_dictionary, not to the delete_attribute call behind DeleteAttri, and takes no
// context. The two exports are not interchangeable.
extern "C" QUILL_API void DeleteDict(ID* block, const char* name) {
  guarded(u8"DeleteDict", [&] { prop::empty_dictionary(host_record<host::ID>(block), name); });
}

extern "C" QUILL_API int64_t 卩属性(const char* name, IDProperty** slot) {
  return guarded(u8"卩属性", std::int64_t{0}, [&] {
    // The cast is made at pointer-to-pointer level, so a write through slot changes the caller's
    // own pointer variable.
    return prop::has_attribute(name, reinterpret_cast<host::IDProperty**>(slot));
  });
}

extern "C" QUILL_API void PT数组属性记录(ID* block) {
  guarded(u8"PT数组属性记录", [&] { prop::print_array_record(host_record<host::ID>(block)); });
}

extern "C" QUILL_API Image* ima巜s(const char* name, bContext* context) {
  return guarded(u8"ima巜s", static_cast<Image*>(nullptr), [&] {
    // Here the cast runs the other way, from layout record to opaque type. The caller gets the
    // address find_image returned, not a copy.
    return reinterpret_cast<Image*>(
        prop::find_image(name, host_record<host::bContext>(context)));
  });
}

extern "C" QUILL_API int32_t SetNameS(const char* text) {
  return guarded(u8"SetNameS", 0, [&] { return prop::set_name(text); });
}

// The signature carries no buffer length, so the caller must supply room for the whole name.
extern "C" QUILL_API int32_t GetNameS(char* buffer) {
  return guarded(u8"GetNameS", 0, [&] { return prop::get_name(buffer); });
}

// Writing side of the shared test array. iGetData and pTestGetiS are its readers.
extern "C" QUILL_API void TestSetiS(int32_t n) {
  guarded(u8"TestSetiS", [&] { prop::publish_test_array(n); });
}

extern "C" QUILL_API int32_t iGetData(void) {
  return guarded(u8"iGetData", 0, [&] { return prop::read_test_count(); });
}

extern "C" QUILL_API int32_t* pTestGetiS(int32_t n) {
  // The null is cast to int32_t* so that the guard receives a value of the export's return type; a
  // bare nullptr has a type of its own.
  return guarded(u8"pTestGetiS", static_cast<int32_t*>(nullptr),
                 [&] { return prop::read_test_array(n); });
}
