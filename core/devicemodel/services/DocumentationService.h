#pragma once

#include "common/Param.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CDeviceType;
class CFunctionManagerImpl;
class CParameters;
class IDTMNotification;

// The parameters that are printed for one function.
struct CFunctionDocumentation {
    static constexpr long kFirstGroup = 0;

    struct Group {
        long id;
        std::wstring name; // among several groups, the first is "General" when it has none
        std::vector<Param> parameters;
    };

    std::wstring title; // without one, the name and version of the device type
    std::vector<Group> groups;
};

// What the frame prints for a function: a document that a view has registered, or else one that is built from the
// offline data set. Any thread may use it. Failures are logged, not thrown.
class CDocumentationService {
public:
    CDocumentationService(CParameters& parameters, IDTMNotification& frame, const CDeviceType& deviceType,
                          const CFunctionManagerImpl& functions)
        : m_parameters(parameters), m_frame(frame), m_deviceType(deviceType), m_functions(functions)
    {}

    // Has the frame print the function, if it is printable.
    void RequestPrint(long functionId);

    // Empty for a function without documentation.
    std::wstring GetDocumentation(long functionId);
    std::wstring GetFunctionDocumentation(const std::wstring& functionCall);

    // False unless the function is printable and has nothing of that sort yet.
    bool RegisterFunctionDocumentation(long functionId, std::wstring text);
    bool AddFunctionDocumentation(long functionId, std::wstring title, std::wstring firstGroupName);
    bool UnregisterFunctionDocumentation(long functionId);

    // These edit what AddFunctionDocumentation began, and answer false without it, or when the group is missing
    // (for AddGroup: present). Only AddParameter passes over a missing group.
    bool AddGroup(long groupId, std::wstring name, long functionId);
    bool RemoveGroup(long groupId, long functionId);
    bool SetFirstGroupName(std::wstring name, long functionId);
    bool AddParameter(Param id, long functionId, long groupId);
    bool RemoveParameter(Param id, long functionId, long groupId);

private:
    template <class Edit>
    bool EditGroup(long functionId, long groupId, Edit edit);
    bool IsPrintable(long functionId) const;
    std::wstring BuildDocument(const CFunctionDocumentation& documentation) const;

    CParameters& m_parameters;
    IDTMNotification& m_frame;
    const CDeviceType& m_deviceType;
    const CFunctionManagerImpl& m_functions;

    std::mutex m_mutex; // guards the two maps
    std::map<long, std::wstring> m_userDocumentation;
    std::map<long, CFunctionDocumentation> m_functionDocumentation;
};
