// The Windows side of the editor comparison: a host window, the module's
// editor opened inside it through the VST 2 interface, idled as a host
// idles it with the window's messages pumped, in the shared state; then
// what the editor's window shows, read back through GDI, as raw 8-bit RGB.
//
// Usage: xavo_editor_window MODULE.dll OUTPUT.rgb
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/HostLibrary.h"
#include "tests/windows/EditorState.h"

namespace {

LRESULT CALLBACK hostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND createHostWindow(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"XavoTestHost";
    RegisterClassW(&wc);
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExW(0, L"XavoTestHost", L"XAVO", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool capture(HWND window, int width, int height, std::vector<unsigned char>& rgb) {
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = section != nullptr;
    if (ok) {
        HGDIOBJ previous = SelectObject(memory, section);
        ok = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        const auto* words = static_cast<const uint32_t*>(bits);
        for (int i = 0; ok && i < width * height; ++i) {
            rgb.push_back(static_cast<unsigned char>(words[i] >> 16));
            rgb.push_back(static_cast<unsigned char>(words[i] >> 8));
            rgb.push_back(static_cast<unsigned char>(words[i]));
        }
        SelectObject(memory, previous);
        DeleteObject(section);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xavo_editor_window MODULE.dll OUTPUT.rgb\n");
        return 2;
    }
    std::string error;
    auto plugin = host::Plugin::load(argv[1], error);
    if (!plugin) {
        std::fprintf(stderr, "xavo_editor_window: %s\n", error.c_str());
        return 1;
    }
    plugin->open();
    plugin->setSampleRate(wintest::kEditorSampleRate);
    wintest::applyEditorState([&plugin](int index, float value) { plugin->setParameter(index, value); });

    ERect rect{};
    if (!plugin->editorRect(rect)) {
        std::fprintf(stderr, "xavo_editor_window: the effect gives no editor rectangle\n");
        return 1;
    }
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HWND host = createHostWindow(width, height);
    pumpMessages();
    if (!host || !plugin->editorOpen(host)) {
        std::fprintf(stderr, "xavo_editor_window: the editor did not open in the host's window\n");
        return 1;
    }
    for (int i = 0; i < wintest::kEditorIdles; ++i) {
        pumpMessages();
        plugin->editorIdle();
        Sleep(10);
    }
    pumpMessages();

    int status = 1;
    HWND editor = GetWindow(host, GW_CHILD);
    RECT client{};
    if (!editor) {
        std::fprintf(stderr, "xavo_editor_window: the editor made no child window\n");
    } else if (!GetClientRect(editor, &client) || client.right != width || client.bottom != height) {
        std::fprintf(stderr, "xavo_editor_window: the editor's window is %ld x %ld, not %d x %d\n", client.right,
                     client.bottom, width, height);
    } else {
        std::vector<unsigned char> rgb;
        std::FILE* out = nullptr;
        if (!capture(editor, width, height, rgb)) {
            std::fprintf(stderr, "xavo_editor_window: cannot read the window back\n");
        } else if (!(out = std::fopen(argv[2], "wb")) || std::fwrite(rgb.data(), 1, rgb.size(), out) != rgb.size() ||
                   std::fclose(out) != 0) {
            std::fprintf(stderr, "xavo_editor_window: cannot write %s\n", argv[2]);
        } else {
            std::printf("xavo_editor_window: %d x %d\n", width, height);
            status = 0;
        }
    }
    plugin->editorClose();
    pumpMessages();
    if (IsWindow(editor)) {
        std::fprintf(stderr, "xavo_editor_window: the editor's window outlived effEditClose\n");
        status = 1;
    }
    DestroyWindow(host);
    plugin->close();
    return status;
}
