/*
 * Puts a real control into a container window and gives it a fake core, so that a test can play
 * the frame, the device and the user. Shell owns all three: Init hands the core to the control,
 * Update brings it notifications, and the accessors look up its windows anew on each call. Changes
 * that the control asks for end as lines of text in FakeCore::calls, while readings of control
 * data are counted. A test steers the core by setting its public fields, which take effect at the
 * control's next call.
 */
#pragma once

#include "gui/shell/ControlWindow.h"
#include "gui/shell/GenericView.h"
#include "gui/shell/ShellIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/system/Module.h"
#include "tests/support/AxWindow.h"
#include "tools/frame/Dtm.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shell_test {

// A core whose every parameter is a number. It writes down the calls that change something.
class FakeCore : public com::Object<IDTMBaseServices, IDTMParameterAccess> {
public:
    // In the order of the calls and compared word for word by the tests, so a change to the
    // wording of a note breaks them.
    std::vector<std::string> calls;
    // Matters just when the control asks for a lock as it registers.
    bool grantsLock = true;
    bool acceptsCommands = true;
    // With 1 the control works offline on data set 1, with 2 online on data set 2; the data set is
    // the first number in the "set" and "command" notes.
    long category = 2;
    std::wstring userLevel = L"planningEngineer";
    // Shared by all parameters and put into XML as it is, so it must hold no markup characters.
    std::wstring value = L"7";
    // Empty means that the value is accepted; other text is returned as the answer, with S_OK.
    std::wstring refusal;
    // A failure takes precedence over the refusal, and no answer is written then.
    HRESULT setResult = S_OK;
    // Called while the control is still inside its request, so it may even release the control.
    std::function<void()> onCloseRequest;
    int readings = 0;               // of control data
    std::map<long, int> readingsOf; // of each parameter's control data
    int viewReadings = 0;           // of the control data of a page's fields

    // The control only asks the DTM for other interfaces.
    IDtm* AsDtm() { return reinterpret_cast<IDtm*>(static_cast<IDTMBaseServices*>(this)); }

    STDMETHODIMP CloseRequest(BSTR invokeId) override
    {
        // Noted before the handler runs, so whatever the handler causes stands after it.
        Note(L"close " + com::Text(invokeId));
        if (onCloseRequest)
            onCloseRequest();
        return S_OK;
    }
    STDMETHODIMP GetText(BSTR key, BSTR* text) override { return Answer(text, com::Text(key)); }
    STDMETHODIMP LockDataSet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockDataSet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetVersionInfo(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDTMInfo(BSTR* document) override
    {
        // Built on each call, so it carries the current userLevel. The validModified makes the
        // status bar show a modified data set.
        return Answer(document,
                      L"<DTMInfo state='Online' dataSetState='validModified' userLevel='" + userLevel + L"'/>");
    }
    STDMETHODIMP GetItem(BSTR name, VARIANT* item) override
    {
        const std::wstring key = com::Text(name);
        // The two image keys lead to real files beside the module's folder, and any other key is
        // answered with its own text. Detach passes the ownership of the variant to the caller.
        const auto images = sys::ModulePath().parent_path() / L"Image";
        *item = com::Variant(key == L"CompanyLogoPath"   ? (images / L"CompanyLogo.bmp").native()
                             : key == L"DeviceImagePath" ? (images / L"DeviceZarn.bmp").native()
                                                         : key)
                    .Detach();
        return S_OK;
    }
    STDMETHODIMP SetItem(BSTR name, VARIANT item, VARIANT_BOOL*) override
    {
        // An item with an empty value leaves nothing after the sign, as in "FlushQueue=".
        return Note(com::Text(name) + L"=" + com::Variant(item).ToText());
    }
    STDMETHODIMP RegisterActiveXControl(BSTR progId, BSTR, IDtmActiveXControl*, VARIANT_BOOL lock,
                                        VARIANT_BOOL* locked) override
    {
        *locked = com::ToVariantBool(lock == VARIANT_TRUE && grantsLock);
        // Returns S_OK for a refused lock too; the caller learns of it just from the locked result
        // above.
        return Note(L"register " + com::Text(progId));
    }
    STDMETHODIMP UnregisterActiveXControl(BSTR, VARIANT_BOOL unlock, VARIANT_BOOL*) override
    {
        return Note(unlock ? L"unregister and unlock" : L"unregister");
    }

    STDMETHODIMP GetLayoutDescription(long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetViewData(long, long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetControlData(long, BSTR, BSTR* data) override
    {
        ++viewReadings;
        // Gives the parameters 1 and 2 whatever is asked for, which suits the two fields on each
        // page of OpenPages.
        return Answer(data, L"<ViewData>" + ControlData(1) + ControlData(2) + L"</ViewData>");
    }
    STDMETHODIMP SetParameterValue(long dataSet, long id, BSTR text, BSTR* answer) override
    {
        // Noted before the result is chosen, so refused and failed attempts are listed as well.
        Note(L"set " + std::to_wstring(dataSet) + L"/" + std::to_wstring(id) + L"=" + com::Text(text));
        return FAILED(setResult) ? setResult : Answer(answer, refusal);
    }
    STDMETHODIMP ExecuteCommand(long dataSet, long command, BSTR text, VARIANT_BOOL* accepted) override
    {
        *accepted = com::ToVariantBool(acceptsCommands);
        // Noted whether accepted or not. The text follows just if there is one: "command 2/5 1",
        // but "command 2/6".
        return Note(L"command " + std::to_wstring(dataSet) + L"/" + std::to_wstring(command) +
                    (com::Text(text).empty() ? L"" : L" " + com::Text(text)));
    }
    STDMETHODIMP GetFunctionCategory(BSTR, long* result) override
    {
        *result = category;
        return S_OK;
    }
    STDMETHODIMP GetParameterControlData(long, long id, long* kind, BSTR* data) override
    {
        // Separate from viewReadings: this counts single parameters, the other whole pages.
        ++readings;
        ++readingsOf[id];
        *kind = id == kBitParameter ? 3 : id == kEnumParameter ? 2 : 0;
        return Answer(data, ControlData(id));
    }
    STDMETHODIMP ReservedOperation(long, long, long) override { return E_NOTIMPL; }
    STDMETHODIMP CancelMethod(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetMethodResponse(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }

    static constexpr long kBitParameter = 3;  // the one that is no number
    static constexpr long kEnumParameter = 4; // with the choices 1 and 2

private:
    std::wstring ControlData(long id) const
    {
        const std::wstring_view choices = id == kEnumParameter ? L"<ChoiceCollection><Choice caption='One' tag='1'/>"
                                                                 L"<Choice caption='Two' tag='2'/></ChoiceCollection>"
                                                               : L"";
        return L"<ControlData tag='" + std::to_wstring(id) + L"' value='" + value + L"' enabled='1'>" +
               std::wstring(choices) + L"</ControlData>";
    }
    // Narrows character by character, so it suits plain ASCII only. It returns S_OK so that a
    // method can end with it.
    HRESULT Note(const std::wstring& call)
    {
        calls.emplace_back(call.begin(), call.end());
        return S_OK;
    }
    // Detach hands the string over to the caller, who has to free it, as COM asks for out
    // parameters.
    static HRESULT Answer(BSTR* result, std::wstring_view text)
    {
        *result = com::Bstr(text).Detach();
        return S_OK;
    }
};

inline constexpr ViewId kFirstPage{1};
inline constexpr ViewId kSecondPage{2};

// One control in a container, with a core of its own.
struct Shell {
    // The members are destroyed in reverse order: first the window, then the control and last the
    // core that both may still call.
    com::Ptr<FakeCore> core = com::Make<FakeCore>();
    com::Ptr<IDtmActiveXControl> control = com::Make<CGenericView>();
    // Optional, so that a test can destroy the window early or make a new one for the same
    // control.
    std::optional<AxWindow> container{std::in_place, control.Get()};

    // Returns the control's own answer. The id given here comes back in CloseRequest, hence "close
    // id-1".
    bool Init(const std::wstring& functionCall = frame::FunctionCallDocument(3))
    {
        return frame::Ask(control, &IDtmActiveXControl::Init, L"id-1", functionCall, core->AsDtm());
    }
    bool PrepareToRelease() { return frame::Ask(control, &IDtmActiveXControl::PrepareToRelease); }
    void Update(UpdateCode code, std::wstring_view text)
    {
        com::Check(control.Query<IUpdateUI>()->UpdateUI(static_cast<long>(code), com::Variant(text)));
    }
    // Builds the tree, without the side effects that the parameter has on the start-up page.
    void BuildNavigation() { Update(UpdateCode::ExplorerText, L"20029"); }

    // Replaces the tree by two pages with the fields of the parameters 1 and 2, and shows the first.
    void OpenPages()
    {
        // Begins in the middle of a GenericView tag, because each page puts its own viewId in
        // front.
        const std::wstring fields = L"layoutManager='SingleColumnLayout'><FdtTextControl controlId='1' tag='1' "
                                    L"label='One'/><FdtTextControl controlId='2' tag='2' label='Two'/></GenericView>";
        Controller().ParseLayout(L"<Layout><NavigationArea><Entry label='First' assignedApplicationViewId='1'>"
                                 L"<Entry label='Second' assignedApplicationViewId='2' tag='second'/></Entry>"
                                 L"</NavigationArea><GenericView viewId='1' " +
                                 fields + L"<GenericView viewId='2' " + fields + L"</Layout>");
        Controller().GetNavigationArea().SelectView(kFirstPage);
        // The tree is hidden on the start-up page, and tests click it and tab through it.
        Controller().HideNavigationTree(false);
        // Has to come last, or the calls from Init and from showing the page would stand in the
        // tests' lists.
        core->calls.clear();
    }

    // The cast throws if the window in the container is of another class.
    CControlWindow& Window() { return dynamic_cast<CControlWindow&>(*win::Window::From(container->Control())); }
    CUIController& Controller() { return Window().Controller(); }
    win::Window& Area(int id) { return *win::Window::From(GetDlgItem(container->Control(), id)); }
    // The tree is a child of the splitter and not of the control's window, so it is looked up in
    // two steps.
    HWND Tree() { return GetDlgItem(Area(shell_id::kSplitter).Handle(), shell_id::kNavigationTree); }
    // A button's window id is the number of its action; null means that there is no such button.
    HWND Button(ActionId action) { return GetDlgItem(Area(shell_id::kActionArea).Handle(), static_cast<int>(action)); }
    // Counts the edit windows of the active page from 0, each search starting after the one found
    // before. The index must be below their number. After a page switch the same index means a
    // field of the new page.
    win::Edit& Field(int index)
    {
        HWND field = nullptr;
        for (int i = 0; i <= index; ++i)
            field = FindWindowExW(Controller().GetActiveViewWindow(), field, L"Edit", nullptr);
        return dynamic_cast<win::Edit&>(*win::Window::From(field));
    }
};

// Through the message queue, as a key from the keyboard comes.
inline void Press(WPARAM key, bool shift = false)
{
    // Sets the whole keyboard state of the thread, so no other key counts as held; the high bit
    // 0x80 means that Shift is down.
    BYTE keys[256]{};
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    // Takes just key messages from the queue and leaves the others there. Nothing translates them
    // into characters, so tests send WM_CHAR themselves when they type.
    for (MSG message{}; PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);)
        DispatchMessageW(&message);
}

} // namespace shell_test
