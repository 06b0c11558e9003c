#include "tests/support/AxWindow.h"

namespace {

template <typename Function>
Function* AtlFunction(const char* name)
{
    const FARPROC function = GetProcAddress(LoadLibraryW(L"atl.dll"), name);
    if (!function)
        throw com::Error(E_NOTIMPL);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(function));
}

} // namespace

AxWindow::AxWindow(IUnknown* control, const win::Rect& bounds)
{
    AtlFunction<BOOL WINAPI()>("AtlAxWinInit")();
    m_host.emplace(win::WindowOptions{.systemClass = L"AtlAxWin", .style = WS_POPUP, .bounds = bounds});
    m_host->Show(); // a window that never was in the foreground keeps its focus when other tests open theirs
    com::Ptr<IUnknown> container;
    com::Check(AtlFunction<HRESULT WINAPI(IUnknown*, HWND, IUnknown**)>("AtlAxAttachControl")(control, m_host->Handle(),
                                                                                              container.Put()));
}
