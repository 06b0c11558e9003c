#pragma once

#include "core/fdt/documents/Function.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "platform/xml/Xml.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class IDTMBaseCallback;
class IDTMNotification;

// The functions that the DTM offers to the frame, the document that lists them, and the function-call documents by
// which either side names one. Any thread may check a function or create a call; the rest is for the frame's thread.
class CFunctionManagerImpl {
public:
    CFunctionManagerImpl(IDTMNotification& notification, IDTMBaseCallback& callback)
        : m_notification(notification), m_callback(callback)
    {}

    // Raises "Invalid Key" for an id that is taken.
    void RegisterFunction(std::unique_ptr<IFunction> function);

    // Attribute values in braces are language keys.
    void LoadTemplate(const std::wstring& text);
    void LoadTemplateFromFile(const std::filesystem::path& file);
    const xml::Document& GetDocument() const { return m_document; }

    // The functions document, with each function's status in the phase that the given document names.
    std::wstring GetXML(const std::wstring& operationPhase);
    static OperationPhase GetOperationPhase(const std::wstring& operationPhase);
    void UpdateFunctionStatus(OperationPhase phase);

    // Raises "Function not found" unless the document lists the function as enabled or, if so asked, as printable.
    void CheckFunctionAvailable(long id, bool printable) const;
    std::wstring CreateFunctionCall(long id, bool check, OperationPhase phase = {},
                                    ApplicationId application = {}) const;
    std::wstring CreatePrintFunctionCall(long id, bool check, OperationPhase phase = {},
                                         ApplicationId application = {}) const;

    std::wstring FindActiveXProgId(const std::wstring& functionCall) const;
    std::wstring FindActiveXClassId(const std::wstring& functionCall) const; // without braces
    void ExecuteFunction(const std::wstring& invokeId, const std::wstring& functionCall);

private:
    IFunction* GetFunction(long id) const;
    void InvokeDeviceFunction(long id, const std::wstring& invokeId);

    IDTMNotification& m_notification;
    IDTMBaseCallback& m_callback;
    std::map<long, std::unique_ptr<IFunction>> m_functions;
    mutable std::recursive_mutex m_documentMutex;
    xml::Document m_document;
};
