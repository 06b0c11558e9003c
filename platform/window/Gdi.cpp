#include "platform/window/Gdi.h"

#include <cstdlib>
#include <cwchar>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace win {
namespace {

constexpr int kDialogFontPoints = 8;
constexpr int kHeadingPoints = 11;
constexpr int kPointsPerInch = 72;
constexpr int kSmallIconSize = 16;

int ToUnitsRoundedUp(int pixels)
{
    return (pixels * kUnitsPerInch + Dpi() - 1) / Dpi();
}

Bitmap LoadDib(HINSTANCE module, const wchar_t* name, SIZE size, UINT flags)
{
    return Bitmap(
        static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, size.cx, size.cy, LR_CREATEDIBSECTION | flags)));
}

} // namespace

HINSTANCE ThisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

Font MakeDialogFont(int points, int weight)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(points, Dpi(), kPointsPerInch);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(font.lfFaceName, L"MS Shell Dlg 2");
    return Font(CreateFontIndirectW(&font));
}

HFONT DialogFont(FontStyle style)
{
    static const Font fonts[] = {MakeDialogFont(kDialogFontPoints), MakeDialogFont(kDialogFontPoints, FW_BOLD),
                                 MakeDialogFont(kHeadingPoints, FW_BOLD)};
    return fonts[static_cast<int>(style)].get();
}

Size MeasureText(std::wstring_view text, HFONT font, int wrapWidth)
{
    if (text.empty())
        return {};
    const MemoryDc dc;
    const Selection selected(dc, font);
    RECT area{0, 0, ToPixels(wrapWidth), 0};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    return {ToUnitsRoundedUp(area.right), ToUnitsRoundedUp(area.bottom)};
}

Bitmap LoadBitmapFile(const std::filesystem::path& file, SIZE size)
{
    return LoadDib(nullptr, file.c_str(), size, LR_LOADFROMFILE);
}

Bitmap LoadBitmapResource(int id, SIZE size)
{
    return LoadDib(ThisModule(), MAKEINTRESOURCEW(id), size, 0);
}

Icon LoadSmallIcon(HINSTANCE module, int id)
{
    const int size = ToPixels(kSmallIconSize);
    return Icon(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

Bitmap MakeBitmap(SIZE size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    return Bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
}

SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, std::abs(info.bmHeight)};
}

void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& target)
{
    const SIZE size = SizeOf(bitmap);
    const MemoryDc source;
    const Selection selected(source, bitmap);
    const int mode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source, 0, 0,
               size.cx, size.cy, SRCCOPY);
    SetStretchBltMode(dc, mode);
}

void Fill(HDC dc, const RECT& area, COLORREF color)
{
    const Brush brush(CreateSolidBrush(color));
    FillRect(dc, &area, brush.get());
}

} // namespace win
