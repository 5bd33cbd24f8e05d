// Holds a file open shared with no one, as a spreadsheet, a virus scanner or
// a sync client does, for a time or until it is ended:
//   velmorad_file_holder FILE MILLISECONDS   (0: until ended)
// Status 1 when the file cannot be held.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3) {
        return 2;
    }
    const HANDLE held = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return 1;
    }
    const unsigned long milliseconds = std::wcstoul(argv[2], nullptr, 10);
    ::Sleep(milliseconds == 0 ? INFINITE : milliseconds);
    ::CloseHandle(held);
    return 0;
}
