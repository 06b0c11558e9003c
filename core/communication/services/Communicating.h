#pragma once

#include "core/fdt/views/UIManager.h"
#include "core/infrastructure/Guard.h"

// Shows the views that the DTM is communicating, for the length of a scope.
class Communicating {
public:
    explicit Communicating(CUIManager* views) : m_views(views) { Broadcast(L"<DTMInfo isCommunicating='1' />"); }
    ~Communicating() { Broadcast(L"<DTMInfo isCommunicating='0' />"); }
    Communicating(const Communicating&) = delete;
    Communicating& operator=(const Communicating&) = delete;

private:
    void Broadcast(const wchar_t* info) const noexcept
    {
        if (m_views)
            Guard([&] { m_views->BroadcastNotification(UpdateCode::DtmInfo, info); });
    }

    CUIManager* m_views;
};
