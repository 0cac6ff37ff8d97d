// The two passes over the file with a chosen block size for the file reader, for the tests that
// make blocks tiny so that lines straddle them. The export table uses obj/import.h, whose passes
// read with the reader's default blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill::obj {

int scan_file(const char* path, bool split, std::int32_t* r_objects, std::size_t block_bytes);
int read_file(const char* path, std::size_t block_bytes);

}  // namespace quill::obj
