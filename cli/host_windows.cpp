// textfilecheck on Windows: loads TextFileCheck.dll from the
// program's own folder with LoadLibraryW and calls the TextFileCheck that
// GetProcAddress finds there, as any host program that loads it by name does.
// Built with -municode: wmain receives the arguments as UTF-16, whatever the
// ANSI code page can show.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "host_messages.h"
#include "host_platform.h"
#include "textfilecheck/textfilecheck.h"

namespace {

constexpr const wchar_t* LIBRARY_FILE = L"TextFileCheck.dll";
constexpr const char* ENTRY_NAME = "TextFileCheck";

// The folder this program was started from, with its trailing backslash.
std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // cut short: try again with more room
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// The system's text for an error code, without its final full stop.
std::string SystemErrorText(DWORD code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.')) --length;
    return length == 0 ? "error " + std::to_string(code) : std::string(text, length);
}

// Loads the library for this one analysis and unloads it afterwards (the
// threads of a batch share one loaded copy, which stays loaded while any of
// them holds it). A
// library that cannot be loaded, or that lacks the entry point, is a failed
// analysis with its own error line.
std::int32_t LoadAndAnalyse(const char16_t* inputPath, const char16_t* outputPath) {
    const std::wstring libraryPath = ProgramFolder() + LIBRARY_FILE;
    const HMODULE library = LoadLibraryW(libraryPath.c_str());
    if (library == nullptr) {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "Error: Cannot load library '%s'\n", textfilecheck_cli::ToDisplay(libraryPath).c_str());
        textfilecheck_cli::PrintHostMessage(textfilecheck_cli::Quoted(libraryPath) + ": " + SystemErrorText(error));
        return TEXTFILECHECK_RESULT_FAILURE;
    }
    const FARPROC entry = GetProcAddress(library, ENTRY_NAME);
    if (entry == nullptr) {
        std::fprintf(stderr, "Error: Library '%s' has no function %s\n",
                     textfilecheck_cli::ToDisplay(libraryPath).c_str(), ENTRY_NAME);
        FreeLibrary(library);
        return TEXTFILECHECK_RESULT_FAILURE;
    }
    // Through void(*)(): GetProcAddress returns a generic function pointer.
    const auto textFileCheck = reinterpret_cast<textfilecheck_cli::Analysis>(reinterpret_cast<void (*)()>(entry));
    const std::int32_t result = textFileCheck(inputPath, outputPath);
    FreeLibrary(library);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return textfilecheck_cli::RunCommand(arguments, LoadAndAnalyse);
}
