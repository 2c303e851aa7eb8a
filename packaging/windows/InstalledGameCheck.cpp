// vindrel-installed-check: what the installer test asks of Windows itself, under Wine.
//   shortcut LINK      prints the shortcut's target and icon ("target=...", "icon=PATH,INDEX")
//   play LINK TITLE    opens the shortcut as the Start menu does, waits for a shown window of that
//                      title, prints the program that owns it ("image=...") and its client size,
//                      closes it and prints its exit code ("exit=N")
// Exits with 1 and a line on stderr when something is not as asked.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The failure texts in play spell these limits out as 120 s and 60 s, so a change here needs a
// change there.
constexpr DWORD kWindowTimeoutMs = 120'000;
constexpr DWORD kExitTimeoutMs = 60'000;
constexpr DWORD kPollMs = 50;

// Gives back 1 so that a caller can report and leave in one statement; the value travels up
// through wmain as the exit code.
int fail(const wchar_t* what)
{
    std::fwprintf(stderr, L"vindrel-installed-check: %ls\n", what);
    return 1;
}

// Needs COM already started by wmain. Once the link object exists, errors go into `status` instead
// of returning early, so both interfaces are released on every path.
int printShortcut(const wchar_t* link)
{
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return fail(L"no shell link object");
    IPersistFile* file = nullptr;
    int status = 0;
    wchar_t target[MAX_PATH] = {};
    wchar_t icon[MAX_PATH] = {};
    int iconIndex = -1;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
        || FAILED(file->Load(link, STGM_READ)))
        status = fail(L"the shortcut cannot be read");
    else if (FAILED(shellLink->GetPath(target, MAX_PATH, nullptr, 0))
             || FAILED(shellLink->GetIconLocation(icon, MAX_PATH, &iconIndex)))
        status = fail(L"the shortcut names no target or icon");
    else
        std::wprintf(L"target=%ls\nicon=%ls,%d\n", target, icon, iconIndex);
    if (file)
        file->Release();
    shellLink->Release();
    return status;
}

struct Search {
    const wchar_t* title;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. The comparison is exact, and the buffer
// holds 255 characters plus the terminator, so a longer title is cut and cannot match.
BOOL CALLBACK findShown(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Enumerates afresh on each round, as the window may appear at any time: 120000 / 50 gives at most
// 2400 rounds. Only the sleeps are counted, so the real wait can last somewhat longer.
HWND waitForWindow(const wchar_t* title)
{
    for (DWORD waited = 0; waited < kWindowTimeoutMs; waited += kPollMs) {
        Search search{title, nullptr};
        // The result is of no use here: EnumWindows also returns FALSE when the callback stops it.
        // `found` tells whether there was a match.
        EnumWindows(findShown, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(kPollMs);
    }
    return nullptr;
}

int play(const wchar_t* link, const wchar_t* title)
{
    SHELLEXECUTEINFOW open = {};
    open.cbSize = sizeof open;
    // Makes the call finish launching before it returns, which matters because this thread runs no
    // message loop.
    open.fMask = SEE_MASK_NOASYNC;
    open.lpVerb = L"open";
    open.lpFile = link;
    open.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&open))
        return fail(L"the shortcut does not open");
    const HWND window = waitForWindow(title);
    if (!window)
        return fail(L"no window of that title shown within 120 s");
    // The process is reached through the window, not the launch, so the image printed is that of
    // the program that really owns the window.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // SYNCHRONIZE is for the wait, the query right for the image name and exit code. Opened before
    // the close is posted, the handle keeps the exit code readable after the process has ended.
    const HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return fail(L"the window's process cannot be opened");
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    QueryFullProcessImageNameW(process, 0, image, &length);
    RECT client = {};
    GetClientRect(window, &client);
    std::wprintf(L"image=%ls\nclient=%ldx%ld\n", image, client.right, client.bottom);
    std::fflush(stdout);

    // As the close box does.
    PostMessageW(window, WM_CLOSE, 0, 0);
    // On a timeout the process is ended by force, so that no game is left running after the check.
    if (WaitForSingleObject(process, kExitTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        CloseHandle(process);
        return fail(L"the game did not end within 60 s of its window closing");
    }
    // Read only after the wait has succeeded; a running process would give STILL_ACTIVE instead.
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    std::wprintf(L"exit=%lu\n", exitCode);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return fail(L"COM does not start");
    // 2 stands for wrong usage, apart from the 1 of a failed check.
    int status = 2;
    if (argc == 3 && std::wcscmp(argv[1], L"shortcut") == 0)
        status = printShortcut(argv[2]);
    else if (argc == 4 && std::wcscmp(argv[1], L"play") == 0)
        status = play(argv[2], argv[3]);
    else
        std::fputws(L"usage: vindrel-installed-check shortcut LINK | play LINK TITLE\n", stderr);
    CoUninitialize();
    return status;
}
