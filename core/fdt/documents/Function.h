#pragma once

#include "core/infrastructure/FdtEnumTexts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class IDTMNotification;

// An entry of the DTM's menu in the frame.
class IFunction {
public:
    virtual ~IFunction() = default;

    virtual long GetId() const = 0;
    virtual bool IsEnabled(OperationPhase phase) const = 0;
    virtual bool IsVisible(OperationPhase phase) const = 0;
    virtual bool IsChecked(OperationPhase phase) const = 0;
};

// A function that the frame opens as a control.
class IFunctionActiveXInfo {
public:
    virtual ~IFunctionActiveXInfo() = default;

    virtual std::wstring GetProgId() const = 0;
};

// A function that the frame invokes. It reports its end itself.
class IFunctionCommand {
public:
    virtual ~IFunctionCommand() = default;

    virtual void Execute(const std::wstring& invokeId, IDTMNotification& notification) = 0;
};

// A function that is always visible, never checked, and enabled in the given phases or, given none, in all.
class CFunctionBase : public IFunction {
public:
    explicit CFunctionBase(long id, std::vector<OperationPhase> phases = {}) : m_id(id), m_phases(std::move(phases)) {}

    long GetId() const override { return m_id; }
    bool IsEnabled(OperationPhase phase) const override
    {
        return phase == OperationPhase{} || m_phases.empty() || std::ranges::count(m_phases, phase) > 0;
    }
    bool IsVisible(OperationPhase) const override { return true; }
    bool IsChecked(OperationPhase) const override { return false; }

private:
    long m_id;
    std::vector<OperationPhase> m_phases;
};
