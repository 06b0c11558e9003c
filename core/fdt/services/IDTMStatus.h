#pragma once

#include "core/fdt/state/DTMState.h"
#include "core/infrastructure/FdtEnumTexts.h"

#include <string>

// The DTM's state and status values, for any thread. The open views are told when one of the flags changes.
class IDTMStatus {
public:
    virtual ~IDTMStatus() = default;

    virtual DTMState GetState() const = 0;

    // Does nothing in that state already; throws when the transition is not allowed.
    virtual void SetState(DTMState state, bool skipCheck = false, const std::wstring& reason = {}) = 0;

    // Throw when the call is not allowed in the current state.
    virtual void VerifyCondition(FdtFunction function) const = 0;
    virtual void VerifyOutgoingCondition(OutgoingCall call) const = 0;

    virtual DataSetState GetDataSetState() const = 0;
    virtual void SetDataSetState(DataSetState state) = 0;

    virtual bool IsModifiedInDevice() const = 0;
    virtual void SetIsModifiedInDevice(bool modified) = 0;

    virtual void SetIsCommunicating(bool communicating) = 0;

    // A busy DTM refuses to be released or deleted.
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;

    virtual bool IsPrivateDialogEnabled() const = 0;
    virtual void CanOpenPrivateDialog(bool enabled) = 0;

    virtual std::wstring GetStatusText() const = 0;
    virtual void SetStatusText(const std::wstring& text) = 0;

    // The tag of the device, and the name under which the frame knows this DTM.
    virtual std::wstring GetTag() const = 0;
    virtual std::wstring GetSystemTag() const = 0;

    virtual std::wstring GetVersionInfo() const = 0;
    virtual FdtVersion GetFdtVersion() const = 0;

    // The locale id in decimal.
    virtual std::wstring GetLanguage() const = 0;
};
