/*
 * Ties a function to an ActiveX view: running it asks the view registry to open the view, and the
 * registry's list decides whether it is enabled.
 */
#pragma once

#include "core/fdt/documents/Function.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/views/UIManager.h"

#include <string>
#include <utility>

// A function whose work is a view. It is disabled while that view is open.
class CFunctionActiveX final : public CFunctionBase, public IFunctionActiveXInfo, public IFunctionCommand {
public:
    CFunctionActiveX(long id, std::wstring progId, CUIManager& views)
        : CFunctionBase(id), m_progId(std::move(progId)), m_views(views)
    {}

    bool IsEnabled(OperationPhase phase) const override
    {
        return CFunctionBase::IsEnabled(phase) && !m_views.IsControlRegistered(m_progId);
    }

    std::wstring GetProgId() const override { return m_progId; }

    void Execute(const std::wstring& invokeId, IDTMNotification& notification) override
    {
        // The function counts as finished once the request to open has returned, with its answer
        // as the result; the view may stay open long after.
        notification.SignalFunctionFinished(invokeId, m_views.OpenActiveXRequest(GetId()));
    }

private:
    std::wstring m_progId;
    CUIManager& m_views;
};
