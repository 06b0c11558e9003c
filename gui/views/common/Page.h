#pragma once

#include "common/ViewCommand.h"
#include "gui/generic/ParameterView.h"
#include "gui/views/common/PageLayout.h"
#include "gui/views/common/Request.h"
#include "platform/window/Timer.h"

#include <chrono>
#include <list>
#include <memory>
#include <span>

class CRequestTracker;

struct RowOptions {
    std::wstring_view unit = {};
    std::wstring_view tip = {};
    int labelWidth = layout::kLabelWidth;
    int width = 0;   // of the input; 0: that of a number or a list
    DWORD style = 0; // ES_RIGHT, ES_READONLY, ...
};

// Label, status icon, input and unit, from left to right. The unit takes the rest of the row.
template <typename Input>
struct FieldRow {
    win::Label& label;
    win::Picture& icon;
    Input& input;
    win::Label& unit;

    void Show(bool shown) const
    {
        for (win::Window* window : std::initializer_list<win::Window*>{&label, &icon, &input, &unit})
            window->Show(shown);
    }
};

using EditRow = FieldRow<win::Edit>;
using ListRow = FieldRow<win::ComboBox>;

// One line that tells what a page is doing, or what went wrong.
class CStatusLine : public win::Label {
public:
    CStatusLine(win::Window& parent, int id, const win::Rect& bounds);

    void SetText(std::wstring_view text) override;
    void SetError(std::wstring_view text);
};

// A number as an int: its fraction dropped, and held within the range of int.
int ClampedToInt(double number);

// A page that talks to the positioner. Leaving it stops its timers, forgets its requests and releases its locks. Nearly
// all pages have a header as well: see CDevicePage for an example.
class CPage : public CParameterView {
public:
    // The style of an input or a button that the page enables by its state as it starts. One that began enabled would
    // at once cost a round of messages to disable, a drop-down list a dozen calls to the window system.
    static constexpr DWORD kStartsDisabled = WS_DISABLED;
    // The same for a window that the page's state hides as it starts.
    static constexpr DWORD kStartsHidden = win::kMadeHidden;

    explicit CPage(const ViewContext& context);
    ~CPage() override;

    void Activate() override;
    void Deactivate() override;
    void OnNotification(UpdateCode code, std::wstring_view text) override;
    void RefreshControl(std::wstring_view) final {} // the control data has reached the bound controls already
    void UpdateControlsAccess() override;

    CSharedDeviceState& Device() const { return Context().device; }
    CUnits& Units() const { return Context().units; }
    bool CanEdit() const { return Controller().CanEdit(); }
    // The language text of a key in braces; any other text as it is. All tips go through this.
    std::wstring Translate(std::wstring_view text) const;
    // Through the tree. False, and nothing happens, when the view has no entry there.
    bool GoTo(ViewId view) const;

    // Values of the online data set. The numbers throw when the value is none; an integer drops its fraction.
    std::wstring TextOf(Param parameter) const { return Describe(parameter).GetValue(); }
    double NumberOf(Param parameter) const;
    int IntegerOf(Param parameter) const;
    // Causes no traffic. Answers why the core refused the value, else nothing.
    std::optional<std::wstring> SetValue(Param parameter, std::wstring_view value) const;

    // Runs the requests one after the other until one doesn't succeed. The handler is called exactly once, never from
    // within Send, after OnParameter has told of all values; unless the requests are cancelled or the page is left.
    // Separate calls don't wait for each other: they queue up in the core.
    void Send(Requests requests, ResultHandler onResult = {}, ProgressHandler onProgress = {});
    void Send(Request request, ResultHandler onResult = {}, ProgressHandler onProgress = {});
    // No handler is called and no further step is sent; what the core has already got still runs.
    void CancelRequests();
    // Only those of them of which nothing has gone out to the device, nor is going now: answers what they were to send.
    std::vector<Requests> CancelUnstartedRequests(const std::function<bool(const Requests&)>& which);
    // The same, as when the page is left: the shell follows the writes under way to their end, and tells of a failure.
    void LeaveRequests();
    bool IsBusy() const; // some Send hasn't ended
    // Hands the core a command whose end nobody waits for; it still runs when the page is left. False when the core
    // doesn't take it.
    bool Post(const Request& request) const;
    bool Execute(ViewCommand command, std::wstring_view text = {}) const;

    // The core's named items, which also show messages through the frame: SetItem(L"InformationDialog", text).
    std::wstring GetItem(std::wstring_view name) const; // empty when there is none
    int GetNumberItem(std::wstring_view name) const;    // 0 when there is none
    bool SetItem(std::wstring_view name, std::wstring_view value = {}) const;
    // A message box of the page's own. Takes MB_ flags and answers IDOK, IDYES, ...
    int ShowMessage(std::wstring_view text, std::wstring_view caption = L"Zarn HART DTM", UINT flags = MB_OK) const;

    // Both end when the page is left.
    void LockNavigation(bool locked);
    void ForbidClosing(bool forbidden); // also switches the action area off
    // A run of the page holds the positioner: the other controls on the DTM change nothing in it meanwhile. False, and
    // nothing is held, while a run in another control holds it. Leaving the page lets go, unless its run goes on.
    bool HoldPositioner(bool held) { return Controller().HoldPositioner(*this, held); }
    // Why nothing that changes the device may go out from this control; nothing when it may.
    std::optional<std::wstring> WhyPositionerIsHeld() const;

    // These live as long as the page. Tab visits the windows in the order in which they were added.
    win::Timer& AddTimer(win::Event onTick);
    win::Rect AddGroup(std::wstring_view title, const win::Rect& bounds); // answers the room inside
    win::Label& AddLabel(std::wstring_view text, const win::Rect& bounds, DWORD style = 0, int id = win::kNoId);
    win::Button& AddButton(int id, std::wstring_view text, const win::Rect& bounds, std::wstring_view tip,
                           win::Event onClick, DWORD style = 0);
    EditRow AddEditRow(int id, std::wstring_view label, const win::Rect& row, const RowOptions& options = {});
    ListRow AddListRow(int id, std::wstring_view label, const win::Rect& row,
                       std::span<const std::wstring_view> entries, const RowOptions& options = {});
    void SetTip(const win::Window& window, std::wstring_view tip);

protected:
    win::Answer OnMessage(const win::Message& message) override;
    virtual void OnActivate() {}
    // May still Post, or Send requests of which the first command is all that goes out; the shell follows a write that
    // is sent so to its end. The timers, requests and locks go afterwards.
    virtual void OnDeactivate() {}
    // The frame lets go of the line, though the page may have refused to close. What the page has started in the
    // positioner is stopped here, with Post or Send: once this returns, only what is with the core goes out.
    virtual void OnCommunicationEnding() {}
    // A new line or another address may lead to another positioner: what the page has read may not be its own. A page
    // that was not shown then hears of it as it is shown again, before OnActivate.
    virtual void OnDeviceMayHaveChanged() {}
    // The core has announced a value, changed or not.
    virtual void OnParameter(Param) {}
    // Every notification, for what the other handlers don't cover.
    virtual void OnUpdate(UpdateCode, std::wstring_view /*text*/) {}
    // CanEdit has changed while the page is active.
    virtual void OnAccessChanged() {}
    // Whether what the page has started in the positioner goes on when the page is left, and is taken up again when it
    // is shown: its hold of the positioner stays. Others stop it as they are left.
    virtual bool RunsOnWhenLeft() const { return false; }
    // Within Activate, which calls OnActivate last.
    bool IsActivating() const { return m_activating; }

private:
    template <typename Input, typename MakeInput>
    FieldRow<Input> AddRow(std::wstring_view label, const win::Rect& row, const RowOptions& options, int width,
                           MakeInput makeInput);

    std::unique_ptr<CRequestTracker> m_requests;
    std::list<win::Timer> m_timers;
    unsigned m_deviceChanges; // that the page has heard of
    bool m_activating = false;
    bool m_locksNavigation = false;
    bool m_forbidsClosing = false;
};
