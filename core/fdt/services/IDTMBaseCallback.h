#pragma once

#include "core/infrastructure/FdtEnumTexts.h"
#include "platform/com/Variant.h"

#include <string>
#include <windows.h>

class CDeviceType;
class CDTMInformationDocumentImpl;
class CDTMParameterDocumentImpl;

namespace xml {
class Document;
}

enum class LibraryNotification {
    StateChanged = 1,
    BeforeRead,
    AfterRead,
    BeforeWrite,
    AfterWrite,
    StatusTextSet,
};

// How the generic DTM reaches the device-specific one, which overrides what it has an answer of its own for.
// What a callback throws is logged by the entry point that called it, and fails that call.
class IDTMBaseCallback {
public:
    virtual ~IDTMBaseCallback() = default;

    virtual void Callback_InitializeLogging() {}
    virtual void Callback_SetLanguage(const std::wstring& /*languageId*/) {}
    virtual CLSID Callback_GetClassID() const { return {}; }
    virtual std::wstring Callback_GetVersionInfo() const { return {}; }

    // The context of the log entries: called on any thread.
    virtual std::wstring Callback_GetTag() const { return L"_tag_not_available"; }

    // The information document is the ready-made text or, when that is empty, what Callback_GetInformation fills in.
    virtual std::wstring Callback_GetInformationXML() { return {}; }
    virtual void Callback_GetInformation(CDTMInformationDocumentImpl& /*document*/) {}

    virtual bool Callback_IsDeviceTypeSupported(const CDeviceType& /*deviceType*/) { return false; }

    // Starts the device part, which registers its persistent items here.
    virtual void Callback_InitializeDeviceModel(const CDeviceType& /*deviceType*/) {}

    // False refuses the frame's call.
    virtual bool Callback_SetCommunication() { return true; }
    virtual bool Callback_ReleaseCommunication() { return true; }
    virtual bool Callback_PrepareToDelete() { return true; }

    // A device part that sets completesLater calls CDTMBase::CompleteRelease itself, on the frame's thread.
    virtual bool Callback_PrepareToRelease(bool& /*completesLater*/) { return true; }

    // A device part that sets completesLater calls SignalPreparedToReleaseCommunication itself.
    virtual bool Callback_PrepareToReleaseCommunication(bool& /*completesLater*/) { return true; }

    // A device part that sets pending calls SignalFunctionFinished itself.
    virtual bool Callback_InvokeFunction(long /*functionId*/, const std::wstring& /*invokeId*/, bool& /*pending*/)
    {
        return false;
    }
    virtual void Callback_UpdateFunctionStatus(xml::Document& /*functions*/, OperationPhase /*phase*/) {}

    virtual void Callback_GetParameters(CDTMParameterDocumentImpl& /*document*/) {}

    // Answers whether the tag or the address changed. Refuses by throwing, and must then have changed nothing.
    virtual bool Callback_SetParameters(CDTMParameterDocumentImpl& /*document*/) { return false; }
    virtual void Callback_OnChildParameterChanged(const std::wstring& /*systemTag*/) {}

    // The named items that the views read and set.
    virtual com::Variant Callback_GetItem(const std::wstring& /*name*/) { return {}; }
    virtual bool Callback_SetItem(const std::wstring& /*name*/, const com::Variant& /*value*/) { return true; }

    virtual void Callback_LibraryNotification(LibraryNotification /*notification*/) {}
};
