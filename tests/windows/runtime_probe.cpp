// A DLL linked the default way (the C++ runtime as DLLs), for the import check to refuse: it
// shows the check names a runtime DLL that a user's machine does not have.
#include <string>

extern "C" __declspec(dllexport) int quill_probe_length(const char* text) {
  return static_cast<int>(std::string(text).size());
}
