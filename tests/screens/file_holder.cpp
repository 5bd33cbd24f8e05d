// Holds a file open shared with no one, as a spreadsheet, a virus scanner or
// a sync client does, until it is ended:
//   velmorad_file_holder FILE
// Status 1 when the file cannot be held.
#include <windows.h>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        return 2;
    }
    const HANDLE held = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return 1;
    }
    ::Sleep(INFINITE);
    return 0;
}
