#include "platform/instruments/BitmapFile.h"

#include "platform/system/File.h"

#include <string>

namespace instruments {

bool SaveBitmapFile(win::Canvas& canvas, const std::filesystem::path& file)
{
    RECT area{};
    GetClientRect(canvas.Handle(), &area);
    const win::Bitmap picture = win::MakeBitmap({area.right, area.bottom});
    if (!picture)
        return false;
    const win::MemoryDc dc;
    {
        const win::Selection selected(dc, picture.get());
        canvas.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(HDC(dc)), PRF_CLIENT);
    }

    constexpr DWORD kHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const DWORD rowSize = (area.right * 3 + 3) / 4 * 4; // rows are padded to four bytes
    const DWORD pixelsSize = rowSize * area.bottom;
    const BITMAPFILEHEADER header{
        .bfType = 'B' | 'M' << 8, .bfSize = kHeadersSize + pixelsSize, .bfOffBits = kHeadersSize};
    BITMAPINFO info{{.biSize = sizeof(BITMAPINFOHEADER),
                     .biWidth = area.right,
                     .biHeight = area.bottom,
                     .biPlanes = 1,
                     .biBitCount = 24,
                     .biCompression = BI_RGB,
                     .biSizeImage = pixelsSize}};

    std::string pixels(pixelsSize, '\0');
    if (GetDIBits(dc, picture.get(), 0, area.bottom, pixels.data(), &info, DIB_RGB_COLORS) != area.bottom)
        return false;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader).append(pixels);
    return sys::WriteWholeFile(file.wstring(), bytes);
}

} // namespace instruments
