// The line numbers the import's console reports carry (timing chain, watch lines, dumps). They are
// fixed numbers, not this source's __LINE__: add-on users and the scripts that read their logs
// know each step by them, and they must not move whenever this code does.
#pragma once

namespace quill::obj::report_line {

inline constexpr int scan_start = 51;           // "开始": the scan opens the timing chain
inline constexpr int first_face_watch = 188;    // the first face's probe of the layout
inline constexpr int scan_dumps = 268;          // the per-object dumps at the end of the scan
inline constexpr int read_done = 662;           // the reading pass's lap
inline constexpr int split_edges = 865;         // the split conversion's edge lap
inline constexpr int convert_done = 901;        // the conversion's last lap
inline constexpr int fill_done = 939;           // "结束": the mesh fill closes the chain

}  // namespace quill::obj::report_line
