#pragma once

#include "platform/window/Geometry.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <type_traits>

namespace win {

struct GdiDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

template <typename Handle>
using GdiOwner = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter>;

using Bitmap = GdiOwner<HBITMAP>;
using Brush = GdiOwner<HBRUSH>;
using Font = GdiOwner<HFONT>;
using Icon = GdiOwner<HICON>;
using Pen = GdiOwner<HPEN>;

// Selects an object into a device context until the end of the scope.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(m_dc, m_previous); }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A device context in memory, compatible with the screen.
class MemoryDc {
public:
    MemoryDc() = default;
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() { DeleteDC(m_dc); }

    operator HDC() const { return m_dc; }

private:
    HDC m_dc = CreateCompatibleDC(nullptr);
};

// The module (DLL or program) that this code is linked into.
HINSTANCE ThisModule();

// The system's dialog font, which every window starts with, and its variants. They live as long as the module.
enum class FontStyle { Normal, Bold, Heading };
HFONT DialogFont(FontStyle style = FontStyle::Normal);
Font MakeDialogFont(int points, int weight = FW_NORMAL);

// The units that a text takes; with a width, when it is wrapped to that width.
Size MeasureText(std::wstring_view text, HFONT font = DialogFont(), int wrapWidth = 0);

// Null when the picture can't be loaded. Sizes are in pixels; an empty one keeps the picture's own.
Bitmap LoadBitmapFile(const std::filesystem::path& file, SIZE size = {});
Bitmap LoadBitmapResource(int id, SIZE size = {});
Icon LoadSmallIcon(HINSTANCE module, int id);

// A 32-bit bitmap whose rows run from the top.
Bitmap MakeBitmap(SIZE size);
SIZE SizeOf(HBITMAP bitmap);

// Draws a bitmap smoothly stretched over the target.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& target);
void Fill(HDC dc, const RECT& area, COLORREF color);

} // namespace win
