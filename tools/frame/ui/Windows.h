#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// Looking at the windows of another module, with nothing but their handles.
namespace frame {

std::vector<HWND> Children(HWND window);
std::vector<HWND> Descendants(HWND window);
bool IsOfClass(HWND window, const wchar_t* name);
std::wstring TextOf(HWND window);

// The tooltip windows of this thread.
std::vector<HWND> ToolTipWindows();
// The tooltip that the parent keeps for the window; empty when there is none.
std::wstring TipOf(HWND window);

// The window with this id inside `parent`, at any depth; one that is shown comes first. Throws when there is none.
HWND FindById(HWND parent, int id);

// Every text that the window and the visible windows inside it show or offer, the entries of lists included.
std::vector<std::wstring> TextsIn(HWND window);

// Whether one of those texts contains this one.
bool Shows(HWND window, std::wstring_view text);

} // namespace frame
