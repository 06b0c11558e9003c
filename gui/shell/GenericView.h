#pragma once

#include "gui/shell/CoreConnection.h"
#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"
#include "platform/window/ActiveXControl.h"

#include <memory>
#include <optional>

class CControlWindow;

// The ActiveX control: it registers with the core for the frame, and hands the core's notifications to its window.
// The user interface runs while the control has both a window and a core, whichever comes first.
class CGenericView final
    : public com::Object<IUpdateUI, IGenericView, IDtmActiveXControl, ISupportErrorInfo, win::ActiveXControl> {
public:
    static constexpr wchar_t kProgId[] = L"ZarnDTMGUI.GenericView";

    ~CGenericView() override { DestroyControlWindow(); }

    STDMETHODIMP Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result) override;
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL* result) override;
    STDMETHODIMP UpdateUI(long code, VARIANT value) override;
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    REFCLSID ClassId() const override { return __uuidof(GenericView); }
    win::Size NaturalSize() const override { return {958, 705}; }
    void CreateControlWindow(HWND parent) override;
    void DestroyControlWindow() override;
    HWND ControlWindow() const override;

    // The registration calls the frame, which may release the control from inside that call.
    enum class Registration { None, UnderWay, ReleasedMeanwhile };

    bool Register(CoreConnection& connection);
    static void Unregister(const CoreConnection& connection);
    void CreateUI();

    std::optional<CoreConnection> m_connection; // from Init to PrepareToRelease
    Registration m_registration = Registration::None;
    std::shared_ptr<CControlWindow> m_window;
};
