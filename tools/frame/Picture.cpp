/*
 * Copies the pixels that a window shows on the screen into a bitmap and has GDI+ write them as a
 * PNG. Since the source is the screen, the window is raised and repainted before the copy.
 */
#include "tools/frame/Picture.h"

#include "platform/window/Gdi.h"

#include <objidl.h>

#include <gdiplus.h>

#include <stdexcept>

namespace frame {
namespace {

constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

win::Bitmap Capture(HWND window)
{
    const HWND root = GetAncestor(window, GA_ROOT);
    SetWindowPos(root, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // RDW_UPDATENOW paints before the call returns, so BitBlt below finds no stale pixels.
    RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

    RECT area{};
    GetClientRect(window, &area);
    win::Bitmap bitmap = win::MakeBitmap({area.right, area.bottom});
    const win::MemoryDc copy;
    const win::Selection selected(copy, bitmap.get());
    const HDC shown = GetDCEx(window, nullptr, DCX_CACHE); // unlike GetDC, never leaves the children out
    BitBlt(copy, 0, 0, area.right, area.bottom, shown, 0, 0, SRCCOPY);
    ReleaseDC(window, shown);
    return bitmap;
}

} // namespace

void SavePicture(HWND window, const std::filesystem::path& file)
{
    const win::Bitmap bitmap = Capture(window);
    // A bare name such as a.png has an empty parent path; made absolute first, it yields the
    // current folder.
    std::filesystem::create_directories(std::filesystem::absolute(file).parent_path());

    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::Status status = Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (status == Gdiplus::Ok) {
        // The GDI+ bitmap is a temporary that dies at the end of this statement, as it must before
        // GdiplusShutdown.
        status = Gdiplus::Bitmap(bitmap.get(), nullptr).Save(file.c_str(), &kPngEncoder, nullptr);
        Gdiplus::GdiplusShutdown(token);
    }
    if (status != Gdiplus::Ok)
        throw std::runtime_error("The picture " + file.string() + " could not be saved");
}

} // namespace frame
