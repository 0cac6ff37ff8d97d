// Two processes against one quill64.dll: the test data the first publishes is seen by the second
// (the count), whose reads never follow the first's address. The program is both processes: run
// without arguments it publishes, then starts itself as the reader with its standard output on a
// pipe and checks that the reader printed nothing and saw the count and the address unchanged.
//
// Usage: quill_shared_data_test [reader ADDRESS]. Exit code 0 when all is well.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Publish = void (*)(std::int32_t);
using Count = std::int32_t (*)();
using Values = std::int32_t* (*)(std::int32_t);

struct Exports {
  Publish TestSetiS;
  Count iGetData;
  Values pTestGetiS;
};

std::wstring own_path() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::wstring(buffer, length);
}

template <class Function>
Function resolve(HMODULE dll, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

bool load(Exports& exports) {
  std::wstring path = own_path();
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"quill64.dll";
  HMODULE dll = LoadLibraryW(path.c_str());
  if (dll == nullptr) return false;
  exports = {resolve<Publish>(dll, "TestSetiS"), resolve<Count>(dll, "iGetData"),
             resolve<Values>(dll, "pTestGetiS")};
  return exports.TestSetiS != nullptr && exports.iGetData != nullptr &&
         exports.pTestGetiS != nullptr;
}

int reader(const Exports& exports, const char* address_text) {
  const auto expected = reinterpret_cast<std::int32_t*>(std::strtoull(address_text, nullptr, 16));
  const std::int32_t count = exports.iGetData();
  std::int32_t* address = exports.pTestGetiS(10);
  std::fflush(stdout);
  if (count != 4 || address != expected) {
    std::fprintf(stderr, "FAILED: the reader saw count %d and address %p, not 4 and %p\n", count,
                 static_cast<void*>(address), static_cast<void*>(expected));
    return 1;
  }
  return 0;
}

// Runs the reader with its standard output on a pipe; returns its exit code and what it printed.
DWORD run_reader(std::int32_t* address, std::string& printed) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return 100;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  wchar_t argument[64];
  std::swprintf(argument, 64, L" reader %llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  std::wstring command = L"\"" + own_path() + L"\"" + argument;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(write_end);
  if (!started) return 101;
  char chunk[256];
  DWORD got = 0;
  while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) printed.append(chunk, got);
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 102;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(read_end);
  return code;
}

int publisher(const Exports& exports) {
  exports.TestSetiS(4);
  std::int32_t* address = exports.pTestGetiS(0);
  if (address == nullptr || exports.iGetData() != 4) {
    std::printf("FAILED: the publisher does not read back what it published\n");
    return 1;
  }
  std::printf("\n");
  std::string printed;
  const DWORD code = run_reader(address, printed);
  if (code != 0) {
    std::printf("FAILED: the reader exited with %lu\n", static_cast<unsigned long>(code));
    return 1;
  }
  if (!printed.empty()) {
    std::printf("FAILED: the reader printed values of another process: %s\n", printed.c_str());
    return 1;
  }
  std::printf("the reader saw the count, printed nothing and returned the address unchanged\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Exports exports{};
  if (!load(exports)) {
    std::printf("FAILED: quill64.dll or its test-data exports not found\n");
    return 1;
  }
  if (argc >= 3 && std::string(argv[1]) == "reader") return reader(exports, argv[2]);
  return publisher(exports);
}
