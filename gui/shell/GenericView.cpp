#include "gui/shell/GenericView.h"

#include "gui/shell/ControlWindow.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/window/HandlerScope.h"

#include <utility>

namespace {

constexpr std::wstring_view kFunctionCallSchema = L"x-schema:DTMFunctionCallSchema.xml";

// Calls whichever of the two interfaces for registering the core offers; false when it has neither.
template <typename Call>
bool WithRegistry(const com::Ptr<IUnknown>& core, Call call)
{
    if (const auto registration = core.As<IDTMControlRegistration>())
        call(*registration);
    else if (const auto services = core.As<IDTMBaseServices>())
        call(*services);
    else
        return false;
    return true;
}

} // namespace

STDMETHODIMP CGenericView::Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    bool registering = false;
    com::Guard([&] {
        // A second registration would take a second lock, which nobody gives back; so would one that the frame asks
        // for from inside the first.
        if (!dtm || m_connection || m_registration != Registration::None ||
            com::Text(functionCall).find(kFunctionCallSchema) == std::wstring::npos)
            return;
        CoreConnection connection{com::Ptr<IDtm>(dtm).Query<IUnknown>(), com::Text(invokeId), com::Text(functionCall)};
        registering = true;
        m_registration = Registration::UnderWay;
        const bool registered = Register(connection);
        // Released before it started: what the registration took goes back at once, lock and all.
        if (std::exchange(m_registration, Registration::None) == Registration::ReleasedMeanwhile) {
            if (registered)
                Unregister(connection);
            return;
        }
        *result = com::ToVariantBool(registered);
        m_connection = std::move(connection);
        CreateUI();
    });
    // Also after a registration that threw. A refused start leaves alone the state of the one under way, which would
    // otherwise miss a release that follows.
    if (registering)
        m_registration = Registration::None;
    return S_OK;
}

bool CGenericView::Register(CoreConnection& connection)
{
    return WithRegistry(connection.core, [&](auto& core) {
        VARIANT_BOOL locked = VARIANT_FALSE;
        core.RegisterActiveXControl(com::Bstr(kProgId), com::Bstr(connection.invokeId), this, VARIANT_TRUE, &locked);
        connection.editAllowed = locked == VARIANT_TRUE;
    });
}

STDMETHODIMP CGenericView::PrepareToRelease(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    const auto window = m_window;
    const bool allowed = !ControlWindow() || window->Controller().IsCloseAllowed();
    *result = com::ToVariantBool(allowed);
    if (allowed && m_registration == Registration::UnderWay)
        m_registration = Registration::ReleasedMeanwhile;
    if (!allowed || !m_connection)
        return S_OK;

    const CoreConnection connection = *std::exchange(m_connection, std::nullopt);
    if (window)
        com::Guard([&] { window->Disconnect(); }); // the lock is given back even if this fails
    Unregister(connection);
    return S_OK;
}

void CGenericView::Unregister(const CoreConnection& connection)
{
    com::Guard([&] {
        WithRegistry(connection.core, [&](auto& core) {
            VARIANT_BOOL unlocked = VARIANT_FALSE;
            core.UnregisterActiveXControl(com::Bstr(connection.invokeId), com::ToVariantBool(connection.editAllowed),
                                          &unlocked);
        });
    });
}

STDMETHODIMP CGenericView::UpdateUI(long code, VARIANT value)
{
    // A notification that was under way when the control unregistered may still arrive.
    if (const auto window = m_window; ControlWindow() && m_connection)
        com::Guard([&] { window->Controller().OnUpdate(UpdateCode{code}, com::Variant(value).ToText()); });
    return S_OK;
}

STDMETHODIMP CGenericView::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == __uuidof(IGenericView) ? S_OK : S_FALSE;
}

void CGenericView::CreateControlWindow(HWND parent)
{
    DestroyControlWindow(); // what is left of one that went with its parent
    m_window = std::make_shared<CControlWindow>(parent);
    m_window->onMouseActivate = [this] { UIActivate(); };
    com::Guard([&] { CreateUI(); });
}

void CGenericView::DestroyControlWindow()
{
    if (const auto window = std::exchange(m_window, nullptr)) {
        window->Destroy();
        win::HandlerScope::ReleaseAfterHandlers(window);
    }
}

HWND CGenericView::ControlWindow() const
{
    return m_window ? m_window->Handle() : nullptr;
}

void CGenericView::CreateUI()
{
    if (const auto window = m_window; ControlWindow() && m_connection)
        window->CreateUI(CoreConnection(*m_connection));
}
