// The dictionary attributes: the operations behind the exports that create, test, delete and print
// the ID properties a data-block carries as its dictionary, look an image up by name, keep a name
// text between calls, and publish a small test array for other processes to see.
//
// Null arguments end an operation with its fallback (0, null or nothing). A data-block the host's
// guarded (debug) allocator made is refused for creation and deletion, with a console line.
#pragma once

#include <cstdint>

#include "host/layout.h"

namespace quill::prop {

// Finds or makes the int attribute "ip属性" (0 when made) in the data-block's properties, making
// the group "goup1" first when the data-block has none, and prints its value.
void create_dictionary_attribute(host::ID* block);

// Removes the member `name` from the data-block's properties and frees it (users of data-blocks it
// referenced dropped). 1 after a deletion; 0 when nothing was deleted (a null context, after its
// box; no group; no such member).
std::int32_t delete_attribute(host::bContext* context, host::ID* block, const char* name);

// Empties the member group `name` in place (it stays, with no members). A member that is not a
// group is left as it is, with a console line.
void empty_dictionary(host::ID* block, const char* name);

// 1 when the group stored at `slot` has a member named `name`, else 0 (a null slot or group is
// reported as a missing group).
std::int64_t has_attribute(const char* name, host::IDProperty** slot);

// Prints the doubles of the array "test" in the group "f_oA"; anything else under those names is
// reported as not found and not read.
void print_array_record(host::ID* block);

// The image of the context's main database whose ID name is "IM" followed by `name`, exactly.
host::Image* find_image(const char* name, host::bContext* context);

// The name text: stored up to its capacity less the terminator, fetched with its terminator.
inline constexpr int name_text_capacity = 528;
std::int32_t set_name(const char* text);
std::int32_t get_name(char* buffer);

// The shared test array: published by the calling process, read back (values printed) only in the
// process that published it and within its count.
void publish_test_array(std::int32_t count);
std::int32_t read_test_count();
std::int32_t* read_test_array(std::int32_t count);

// The name text empty and nothing published by this process, as at load. The record shared with
// other processes is left alone: its load-time state belongs to every process that shares it.
void reset_dictionary_state();

}  // namespace quill::prop
