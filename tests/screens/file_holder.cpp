// Holds a file open shared with no one, as a spreadsheet, a virus scanner or
// a sync client does, for a time or until it is ended:
//   velmorad_file_holder FILE MILLISECONDS HELD START   (0: until ended)
// It sets the named event HELD once it has the file, and its time runs from
// when the caller sets the named event START: the caller knows the file held
// without opening it (an open at the holder's moment would keep the holder
// from it), and the hold lasts its time however long the caller was kept
// from running. Status 1 when the file cannot be held.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 5) {
        return 2;
    }
    const HANDLE held = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
    const HANDLE start = ::OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == nullptr || start == nullptr || file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    ::SetEvent(held);
    const unsigned long milliseconds = std::wcstoul(argv[2], nullptr, 10);
    ::WaitForSingleObject(start, INFINITE);
    ::Sleep(milliseconds == 0 ? INFINITE : milliseconds);
    ::CloseHandle(file);
    return 0;
}
