#include "core/methods/MethodEnvironment.h"

#include "core/fdt/views/UIManager.h"

#include <stdexcept>

CMethodStore& CMethodEnvironment::GetMethodStore() const
{
    if (!store)
        throw std::runtime_error("No Method Store available");
    return *store;
}

void CMethodEnvironment::Notify(const std::wstring& controlKey, UpdateCode code, const std::wstring& value) const
{
    if (controlKey.empty())
        views.BroadcastNotification(code, value);
    else
        views.NotifyControl(controlKey, code, value);
}
