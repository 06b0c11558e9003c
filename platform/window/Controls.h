#pragma once

#include "platform/window/Window.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

// The standard controls. Their events tell of what the user did: a change made through these classes raises none.
// `style` adds the control's own style bits (SS_RIGHT, ES_MULTILINE, BS_MULTILINE, ...).
namespace win {

using Event = std::function<void()>;

// A text that wraps at its width; SS_CENTERIMAGE centres a single line vertically.
class Label : public Window {
public:
    Label(Window& parent, int id, std::wstring_view text = {}, const Rect& bounds = {}, DWORD style = 0);

    Event onClick; // needs SS_NOTIFY, as a tooltip does

protected:
    void OnCommand(int code, int id) override;
};

class GroupBox : public Window {
public:
    GroupBox(Window& parent, int id, std::wstring_view title = {}, const Rect& bounds = {});
};

class Button : public Window {
public:
    Button(Window& parent, int id, std::wstring_view text = {}, const Rect& bounds = {}, DWORD style = 0);

    Event onClick;

protected:
    explicit Button(const WindowOptions& options) : Window(options) {}
    Answer OnMessage(const Message& message) override;
    void OnCommand(int code, int id) override;
};

class CheckBox : public Button {
public:
    CheckBox(Window& parent, int id, std::wstring_view text = {}, const Rect& bounds = {}, DWORD style = 0);

    bool IsChecked() const;
    void SetChecked(bool checked);
    // Neither checked nor clear, as for a value that is neither on nor off. A click clears it, and the box has two
    // states again.
    void SetUnknown();
    bool IsUnknown() const;

protected:
    explicit CheckBox(const WindowOptions& options) : Button(options) {}
    void OnCommand(int code, int id) override;

private:
    void SetKind(DWORD kind);

    bool m_unknown = false;
};

// The first of a group takes WS_GROUP; the group ends at the next control that is no radio button.
class RadioButton : public CheckBox {
public:
    RadioButton(Window& parent, int id, std::wstring_view text = {}, const Rect& bounds = {}, DWORD style = 0);

    // Checks or clears this button alone: the others of its group keep their state, as a click clears them.
    void SetChecked(bool checked);
    // From now on only a click or Space chooses it: not the focus that Tab, an arrow key or a return to the window
    // gives it, at which the system would click it.
    void ChooseOnlyByClick();

protected:
    Answer OnMessage(const Message& message) override;

private:
    bool m_focusChooses = true; // until BM_SETDONTCLICK says otherwise
};

// Given in the style of a field, which is a tab stop by default: makes it none, as a display that is only read.
inline constexpr DWORD kNoTabStop = WS_TABSTOP;

class Edit : public Window {
public:
    Edit(Window& parent, int id, std::wstring_view text = {}, const Rect& bounds = {}, DWORD style = 0);

    void SetText(std::wstring_view text) override;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    void SetMaxLength(int characters); // 0: no limit
    void SelectAll();
    void SetCaret(int position);
    // The user has typed since the text was set.
    bool IsModified() const;

    Event onChange;
    Event onEnter;
    Event onEscape;
    Event onFocus;
    Event onFocusLost;
    // Sees each typed character and answers the one to insert, or none.
    std::function<std::optional<wchar_t>(wchar_t)> filter;

protected:
    Answer OnMessage(const Message& message) override;
    void OnCommand(int code, int id) override;

private:
    const Event* HandlerOf(WPARAM key) const;
    bool CentresItsLine() const;
    void Indent();
    void Reframe(UINT flags = 0);
    void FitFrame(RECT& client) const;
    void PaintFrame() const;

    bool m_settingText = false;
};

inline constexpr int kNoSelection = -1;

// A drop-down list. Its bounds are those of the closed box.
class ComboBox : public Window {
public:
    ComboBox(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

    void SetBounds(const Rect& bounds) override;
    void AddItem(std::wstring_view text);
    void SetItems(std::span<const std::wstring> texts);
    void Clear();
    int Count() const;
    std::wstring ItemText(int index) const;
    int Selection() const;
    void Select(int index);
    bool IsDroppedDown() const;

    Event onSelect;
    Event onDropDown;
    Event onCloseUp;
    Event onSelEndCancel; // the user left what the open list chose, by Escape or for another control

protected:
    Answer OnMessage(const Message& message) override;
    void OnCommand(int code, int id) override;
    Answer OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    // What the system measured the box with as it was made.
    struct Measures {
        std::optional<UINT> field;
        bool items = false;
    };

    ComboBox(Window& parent, int id, const Rect& bounds, DWORD style, Measures&& made);
    static WindowOptions Measured(WindowOptions options, const Rect& bounds, Measures& made);

    void WidenList();
    void FitList();
    void FitItems();
    void FitHeight(const Rect& bounds, std::optional<UINT> measured = {});
    HWND DrawnIn(const DRAWITEMSTRUCT& item) const;

    Rect m_bounds; // as last given
};

class ListBox : public Window {
public:
    ListBox(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

    void AddItem(std::wstring_view text);
    void RemoveItem(int index);
    void Clear();
    int Count() const;
    std::wstring ItemText(int index) const;
    int Selection() const;
    void Select(int index);

    Event onSelect;
    Event onDoubleClick;

protected:
    void OnCommand(int code, int id) override;
};

class ProgressBar : public Window {
public:
    ProgressBar(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

    void SetRange(int minimum, int maximum); // 0 to 100 at first
    int Position() const;
    void SetPosition(int position);
};

class Slider : public Window {
public:
    Slider(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

    void SetRange(int minimum, int maximum); // 0 to 100 at first
    int Position() const;
    void SetPosition(int position);

    Event onChange;
    Event onRelease;

protected:
    void OnCommand(int code, int id) override;
};

class DatePicker : public Window {
public:
    DatePicker(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

    std::chrono::year_month_day Date() const;
    bool SetDate(std::chrono::year_month_day date);

    Event onChange;
    Event onCloseUp; // of the calendar

protected:
    Answer OnNotify(NMHDR& header) override;

private:
    bool m_settingDate = false;
};

// Shows a bitmap, stretched over its bounds, or an icon.
class Picture : public Canvas {
public:
    Picture(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0) : Canvas(parent, id, bounds, style) {}

    void SetBitmap(Bitmap bitmap);
    HBITMAP GetBitmap() const { return m_bitmap.get(); }
    void SetIcon(HICON icon); // not owned
    HICON GetIcon() const { return m_icon; }

    Event onClick;
    Event onRelease; // of the left button

protected:
    void OnPaint(HDC dc, const RECT& area) override;
    Answer OnMessage(const Message& message) override;

private:
    Bitmap m_bitmap;
    HICON m_icon = nullptr;
};

// The tooltips of the windows inside one or more owners. Our own windows pass it their mouse messages, any other
// through a subclass. It lets go of a window's tip when the window is destroyed.
class ToolTip : public Window {
public:
    explicit ToolTip(HWND owner);
    ~ToolTip() override;

    // The one tooltip of all the windows inside an owner, made when first asked for. Making a tooltip's window costs
    // more than most controls do.
    static std::shared_ptr<ToolTip> SharedIn(HWND owner);

    // Adds or replaces the tip of a window inside the owner, by default the tooltip's own; an empty text removes it.
    void Set(HWND tool, std::wstring_view text, HWND owner = nullptr);
    void Remove(HWND tool);
    void RemoveAllOf(HWND owner); // even those whose windows have gone
    std::wstring TextOf(HWND tool) const;
    void Activate(bool active);

protected:
    void OnToolDestroyed(HWND tool) override { Remove(tool); }

private:
    struct Tool {
        HWND owner;
        std::wstring text;
        bool isOwn; // else watched through a subclass of ours
    };

    static LRESULT CALLBACK WatchTool(HWND tool, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    void Release(HWND tool, const Tool& entry);

    HWND m_owner;
    std::map<HWND, Tool> m_tools;
};

} // namespace win
