// Windows: the window asked for (titled, drawn with OpenGL or else Direct3D), and a windowed
// program's console, path and message box.
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros of windows.h
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_native_dialog.h>

#include <cstdio>

#include "platform/backend.h"

namespace {

constexpr const char* windowTitle = "Magiczne Pary";

// The heading is the game's own, in Polish like its screens; the reason is the one standard error
// gets.
constexpr char cannotStartHeading[] = "Nie można uruchomić gry.";

std::string toUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// A stream that leads nowhere is given the console's; one redirected elsewhere stays.
void reopenOnConsole(DWORD handle, FILE* stream, const char* console, const char* mode)
{
    const HANDLE current = GetStdHandle(handle);
    if (current != nullptr && current != INVALID_HANDLE_VALUE && GetFileType(current) != FILE_TYPE_UNKNOWN) return;
    if (std::freopen(console, mode, stream) != nullptr) setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

// Windows draws with OpenGL, as elsewhere, in a double-buffered window where every flip presents
// the whole picture: drivers under desktop composition mishandle single-buffered windows. Where
// no OpenGL display can be had (no vendor driver, say), the library's Direct3D draws instead
// (ALLEGRO_DIRECT3D_INTERNAL: ALLEGRO_DIRECT3D, without Direct3D's headers).
WindowRecipe windowRecipe()
{
    return {desktopWindowFlags, ALLEGRO_OPENGL, ALLEGRO_DIRECT3D_INTERNAL, false, windowTitle};
}

void prepareWindow() {}

// The manifest makes the game aware of each monitor's scale, so the desktop's dots per inch and
// its work area come in the screen's own pixels. The work area is the room for the whole window:
// its frame and title bar are taken off.
DesktopRoom desktopRoom()
{
    constexpr double ownDpi = 96.0;  // a desktop at 100 %
    DesktopRoom room;
    if (HDC screen = GetDC(nullptr)) {
        room.scale = GetDeviceCaps(screen, LOGPIXELSX) / ownDpi;
        ReleaseDC(nullptr, screen);
    }
    RECT area{};
    RECT frame{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) &&
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0)) {
        room.width = (area.right - area.left) - (frame.right - frame.left);
        room.height = (area.bottom - area.top) - (frame.bottom - frame.top);
    }
    return room;
}

bool installAudio() { return al_install_audio(); }

void useParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    reopenOnConsole(STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w");
    reopenOnConsole(STD_ERROR_HANDLE, stderr, "CONOUT$", "w");
    SetConsoleOutputCP(CP_UTF8);
}

std::string executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path.c_str());
        }
        path.resize(2 * path.size());  // cut short: a longer path than MAX_PATH
    }
}

void reportStartupFailure(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::fflush(stderr);
    al_show_native_message_box(nullptr, windowTitle, cannotStartHeading, why.c_str(), nullptr,
                               ALLEGRO_MESSAGEBOX_ERROR);
}
