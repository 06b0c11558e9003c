#pragma once

#include <string>

// One entry for the frame's audit trail.
class CAuditTrailEvent {
public:
    // Something the DTM did, such as "Download started.".
    static CAuditTrailEvent FunctionEvent(const std::wstring& display);

    // The change of a parameter, with its displayed values.
    static CAuditTrailEvent VariableEvent(const std::wstring& name, const std::wstring& from, const std::wstring& to);

    // Throws when the frame's schemas refuse the document.
    std::wstring GetXML() const;

private:
    explicit CAuditTrailEvent(std::wstring event) : m_event(std::move(event)) {}

    std::wstring m_event;
};
