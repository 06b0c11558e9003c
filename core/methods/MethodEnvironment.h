#pragma once

#include "common/UpdateCode.h"
#include "platform/system/Event.h"

#include <string>

class CHARTCommunicationService;
class CLookupService;
class CMethodStore;
class CParameters;
class CUIManager;
class IDTMNotification;
class IIdentificationService;

// All that methods and their built-ins can reach of the DTM. The device model owns it, and what it refers to.
struct CMethodEnvironment {
    IDTMNotification& frame;
    CUIManager& views;
    CParameters& parameters;
    const CLookupService& names;
    IIdentificationService& identification;

    // Signalled while the DTM waits for the running method to end. No page and no delay may hold it up then.
    sys::Event ending{sys::Event::Mode::ManualReset};
    CMethodStore* store = nullptr;

    // Throws until there are operations on this environment.
    CMethodStore& GetMethodStore() const;

    // To the view that is registered under the key or, without a key, to all.
    void Notify(const std::wstring& controlKey, UpdateCode code, const std::wstring& value = {}) const;
};

struct CHARTMethodEnvironment : CMethodEnvironment {
    CHARTCommunicationService& communication;
};
