#include "tools/frame/ui/Windows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace frame {
namespace {

template <class T>
LRESULT Send(HWND window, UINT message, WPARAM wParam, T* data)
{
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(data));
}

struct ListMessages {
    UINT count;
    UINT length;
    UINT text;
};

void AddEntries(HWND list, const ListMessages& messages, std::vector<std::wstring>& texts)
{
    const LRESULT count = SendMessageW(list, messages.count, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        std::wstring& text = texts.emplace_back(SendMessageW(list, messages.length, index, 0), L'\0');
        Send(list, messages.text, index, text.data());
    }
}

void AddCells(HWND grid, std::vector<std::wstring>& texts)
{
    const int columns = Header_GetItemCount(ListView_GetHeader(grid));
    for (int row = 0; row < ListView_GetItemCount(grid); ++row) {
        for (int column = 0; column < columns; ++column) {
            wchar_t text[MAX_PATH] = L"";
            LVITEMW cell{.iSubItem = column, .pszText = text, .cchTextMax = MAX_PATH};
            Send(grid, LVM_GETITEMTEXTW, row, &cell);
            texts.emplace_back(text);
        }
    }
}

void AddHeadings(HWND header, std::vector<std::wstring>& texts)
{
    for (int column = 0; column < Header_GetItemCount(header); ++column) {
        wchar_t text[MAX_PATH] = L"";
        HDITEMW item{.mask = HDI_TEXT, .pszText = text, .cchTextMax = MAX_PATH};
        Send(header, HDM_GETITEMW, column, &item);
        texts.emplace_back(text);
    }
}

void AddBranches(HWND tree, HTREEITEM parent, std::vector<std::wstring>& texts)
{
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[MAX_PATH] = L"";
        TVITEMW data{.mask = TVIF_TEXT, .hItem = item, .pszText = text, .cchTextMax = MAX_PATH};
        Send(tree, TVM_GETITEMW, 0, &data);
        texts.emplace_back(text);
        AddBranches(tree, item, texts);
    }
}

void AddPanes(HWND statusBar, std::vector<std::wstring>& texts)
{
    const LRESULT count = SendMessageW(statusBar, SB_GETPARTS, 0, 0);
    for (LRESULT pane = 0; pane < count; ++pane) {
        std::wstring& text = texts.emplace_back(LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, pane, 0)), L'\0');
        if (!text.empty())
            Send(statusBar, SB_GETTEXTW, pane, text.data());
    }
}

void AddTexts(HWND window, std::vector<std::wstring>& texts)
{
    texts.push_back(TextOf(window));
    if (IsOfClass(window, WC_COMBOBOXW))
        AddEntries(window, {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT}, texts);
    else if (IsOfClass(window, WC_LISTBOXW))
        AddEntries(window, {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT}, texts);
    else if (IsOfClass(window, WC_LISTVIEWW))
        AddCells(window, texts);
    else if (IsOfClass(window, WC_HEADERW))
        AddHeadings(window, texts);
    else if (IsOfClass(window, WC_TREEVIEWW))
        AddBranches(window, nullptr, texts);
    else if (IsOfClass(window, STATUSCLASSNAMEW))
        AddPanes(window, texts);
}

} // namespace

// A walk along the desktop's windows would end wherever another program closes one.
std::vector<HWND> ToolTipWindows()
{
    struct Callbacks {
        static BOOL CALLBACK Visit(HWND window, LPARAM found)
        {
            if (IsOfClass(window, TOOLTIPS_CLASSW))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        }
    };
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), Callbacks::Visit, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> Children(HWND window)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::vector<HWND> Descendants(HWND window)
{
    std::vector<HWND> found = Children(window);
    for (std::size_t next = 0; next < found.size(); ++next)
        std::ranges::copy(Children(found[next]), std::back_inserter(found));
    return found;
}

bool IsOfClass(HWND window, const wchar_t* name)
{
    wchar_t actual[MAX_PATH] = L"";
    GetClassNameW(window, actual, MAX_PATH);
    return lstrcmpiW(actual, name) == 0;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window), L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

std::wstring TipOf(HWND window)
{
    constexpr std::size_t kLongestTip = 1024;
    for (const HWND tips : ToolTipWindows()) {
        wchar_t text[kLongestTip]{};
        TTTOOLINFOW tool{.cbSize = offsetof(TTTOOLINFOW, lpReserved),
                         .hwnd = GetParent(window),
                         .uId = reinterpret_cast<UINT_PTR>(window),
                         .lpszText = text};
        Send(tips, TTM_GETTEXTW, kLongestTip, &tool);
        if (text[0] != L'\0')
            return text;
    }
    return {};
}

HWND FindById(HWND parent, int id)
{
    std::vector<HWND> windows = Descendants(parent);
    std::erase_if(windows, [&](HWND window) { return GetDlgCtrlID(window) != id; });
    if (windows.empty())
        throw std::runtime_error("There is no window with the id " + std::to_string(id));
    const auto shown = std::ranges::find_if(windows, IsWindowVisible);
    return shown != windows.end() ? *shown : windows.front();
}

std::vector<std::wstring> TextsIn(HWND window)
{
    std::vector<std::wstring> texts;
    AddTexts(window, texts);
    for (const HWND inner : Descendants(window)) {
        if (IsWindowVisible(inner))
            AddTexts(inner, texts);
    }
    std::erase(texts, L"");
    return texts;
}

bool Shows(HWND window, std::wstring_view text)
{
    return std::ranges::any_of(TextsIn(window),
                               [&](const std::wstring& shown) { return shown.find(text) != shown.npos; });
}

} // namespace frame
