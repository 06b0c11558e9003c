/*
 * Gives the frame the XML it prints for a function. A request is parsed for its function id; a
 * text registered for that id wins, and otherwise a document is built from the function's groups
 * of parameters and the offline data set. Registration and editing fill two maps behind one mutex.
 * That mutex is released before any XML is loaded or the parameter lock is taken, so the two locks
 * are never nested here.
 */
#include "core/devicemodel/services/DocumentationService.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/services/ServiceSupport.h"
#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/FunctionManager.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <algorithm>
#include <optional>

namespace {

// Serves both as the skeleton that BuildDocument fills and as the answer when building fails.
// BuildDocument selects its nodes by path, so a change of structure here must be matched there.
constexpr std::wstring_view kTemplate =
    L"<?xml version='1.0'?>"
    L"<?xml-stylesheet type='text/xsl' href='DTMDocumentationStyle.xsl'?>"
    L"<FDT xmlns='x-schema:DTMDocumentationSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'"
    L" xmlns:dtmi='x-schema:DTMInformationSchema.xml' title='default name'>"
    L"<fdt:VersionInformation name='name' vendor='vendor' version='version' date='2000-01-01'/>"
    L"<DocumentVariables fdt:name='' />"
    L"</FDT>";

// Returns a copy so that the caller can work without the lock. A reference into the map could
// dangle once another thread erases the entry.
template <class Value>
std::optional<Value> CopyOf(std::mutex& mutex, const std::map<long, Value>& entries, long functionId)
{
    const std::scoped_lock lock(mutex);
    const auto entry = entries.find(functionId);
    return entry != entries.end() ? std::optional(entry->second) : std::nullopt;
}

// Each parameter has its own Attempt, so one that fails is logged and the others are still
// printed. The lookup comes before the element is appended, so a lookup that throws leaves no
// empty element behind.
void InsertDocumentVariable(const xml::Node& parent, const CVirtualMemory& dataSet, Param id)
{
    Attempt(L"CDocumentationService::InsertDocumentVariable - failed to create <DocumentVariable> for Parameter ", [&] {
        const CPrimitiveParameter& parameter = dataSet.GetPrimitiveParameter(id);
        const xml::Node variable = parent.AppendElement(L"DocumentVariable");
        variable.SetAttribute(L"fdt:name", LanguageText(parameter.GetLabelKey()))
            .SetAttribute(L"fdt:display", parameter.GetDisplayValue());
        AppendUnitAndRanges(variable, parameter);
    });
}

} // namespace

void CDocumentationService::RequestPrint(long functionId)
{
    Attempt(L"Error requesting printing.", [&] {
        // Throws for a function that is not available, which skips the signal to the frame.
        m_functions.CheckFunctionAvailable(functionId, true);
        m_frame.SignalPrint(functionId, true);
    });
}

std::wstring CDocumentationService::GetDocumentation(long functionId)
{
    if (const auto text = CopyOf(m_mutex, m_userDocumentation, functionId)) {
        // The outcome affects only the log: the registered text is returned as it is either way.
        Attempt(L"Failed to validate user documentation XML",
                [&] { CGlobals::GetXMLLoader().LoadFromString(*text, true); });
        return *text;
    }
    const auto documentation = CopyOf(m_mutex, m_functionDocumentation, functionId);
    if (!documentation)
        return {};
    // The text is replaced only when BuildDocument returns. After a failure the frame gets an
    // error signal and the bare template with its placeholder values.
    std::wstring text(kTemplate);
    if (!Attempt(L"Error during constructing documentation xml.", [&] { text = BuildDocument(*documentation); }))
        m_frame.SignalError(LanguageText(L"DOCUMENTATION_SERVICE_CONSTRUCTING_ERROR"));
    return text;
}

// A call with functionId 7 ends in GetDocumentation(7). If parsing or conversion throws, the
// result is the empty string handed to Guard, the same as for a function without documentation.
std::wstring CDocumentationService::GetFunctionDocumentation(const std::wstring& functionCall)
{
    // The frame chooses the prefixes: the id is found by its namespace.
    return Guard(std::wstring(), [&] {
        CNamespaceManager namespaces;
        namespaces.AddNamespace(L"func", L"x-schema:DTMFunctionsSchema.xml");
        const xml::Document call = CGlobals::GetXMLLoader().LoadFromString(functionCall, true, namespaces);
        return GetDocumentation(
            CConversions::to_long(CXMLUtilities::GetNodeValue(call, L"//FDTFunctionCall/@func:functionId", true)));
    });
}

// The function manager is asked before the mutex is taken. An existing text is kept and the answer
// is false, so replacing one takes UnregisterFunctionDocumentation first.
bool CDocumentationService::RegisterFunctionDocumentation(long functionId, std::wstring text)
{
    if (!IsPrintable(functionId))
        return false;
    const std::scoped_lock lock(m_mutex);
    return m_userDocumentation.emplace(functionId, std::move(text)).second;
}

// Starts the function with a single group, id 0, which the group methods can then extend. A
// registered text for the same function does not prevent this, but hides the result while it
// exists.
bool CDocumentationService::AddFunctionDocumentation(long functionId, std::wstring title, std::wstring firstGroupName)
{
    if (!IsPrintable(functionId))
        return false;
    CFunctionDocumentation documentation{std::move(title),
                                         {{CFunctionDocumentation::kFirstGroup, std::move(firstGroupName), {}}}};
    const std::scoped_lock lock(m_mutex);
    return m_functionDocumentation.emplace(functionId, std::move(documentation)).second;
}

// Removes only the registered text. If AddFunctionDocumentation was called for the function, its
// built document is what GetDocumentation returns from then on.
bool CDocumentationService::UnregisterFunctionDocumentation(long functionId)
{
    const std::scoped_lock lock(m_mutex);
    return m_userDocumentation.erase(functionId) > 0;
}

// The edit gets the function's groups and, among them, the one asked for or else their end.
template <class Edit>
bool CDocumentationService::EditGroup(long functionId, long groupId, Edit edit)
{
    // Held while the edit runs, so an edit must not call a method that locks m_mutex again:
    // std::mutex is not recursive.
    const std::scoped_lock lock(m_mutex);
    const auto entry = m_functionDocumentation.find(functionId);
    if (entry == m_functionDocumentation.end())
        return false;
    auto& groups = entry->second.groups;
    return edit(groups, std::ranges::find(groups, groupId, &CFunctionDocumentation::Group::id));
}

bool CDocumentationService::AddGroup(long groupId, std::wstring name, long functionId)
{
    return EditGroup(functionId, groupId, [&](auto& groups, auto group) {
        if (group != groups.end())
            return false;
        // Groups are printed in the order in which they were added, not by id.
        groups.push_back({groupId, std::move(name), {}});
        return true;
    });
}

bool CDocumentationService::RemoveGroup(long groupId, long functionId)
{
    return EditGroup(functionId, groupId, [](auto& groups, auto group) {
        if (group == groups.end())
            return false;
        groups.erase(group);
        return true;
    });
}

// The first group is known by its id, not its position. Once RemoveGroup has taken group 0 away,
// this answers false.
bool CDocumentationService::SetFirstGroupName(std::wstring name, long functionId)
{
    return EditGroup(functionId, CFunctionDocumentation::kFirstGroup, [&](auto& groups, auto group) {
        if (group == groups.end())
            return false;
        group->name = std::move(name);
        return true;
    });
}

// Duplicates are not filtered: a parameter added twice is printed twice.
bool CDocumentationService::AddParameter(Param id, long functionId, long groupId)
{
    return EditGroup(functionId, groupId, [id](auto& groups, auto group) {
        if (group != groups.end())
            group->parameters.push_back(id);
        return true;
    });
}

bool CDocumentationService::RemoveParameter(Param id, long functionId, long groupId)
{
    return EditGroup(functionId, groupId, [id](auto& groups, auto group) {
        if (group == groups.end())
            return false;
        // Takes out every occurrence of the id, and the answer is true even when there was none.
        std::erase(group->parameters, id);
        return true;
    });
}

bool CDocumentationService::IsPrintable(long functionId) const
{
    return Attempt(L"Function does not exist for this DTM.",
                   [&] { m_functions.CheckFunctionAvailable(functionId, true); });
}

std::wstring CDocumentationService::BuildDocument(const CFunctionDocumentation& documentation) const
{
    const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(kTemplate);
    const std::wstring name = m_deviceType.GetVerInfo_Name();
    const std::wstring version = m_deviceType.GetVerInfo_Version();
    document.Root().SetAttribute(L"title", documentation.title.empty() ? name + L' ' + version : documentation.title);
    document.Select(L"/FDT/fdt:VersionInformation")
        .SetAttribute(L"name", name)
        .SetAttribute(L"vendor", m_deviceType.GetVerInfo_Vendor())
        .SetAttribute(L"version", version)
        .SetAttribute(L"date", m_deviceType.GetVerInfo_Date());

    const xml::Node variables = document.Select(L"/FDT/DocumentVariables");
    // A single group is written straight into the template's DocumentVariables element. With two
    // groups, each gets a nested element of its own, and an unnamed group 0 is headed "General".
    const bool nested = documentation.groups.size() > 1;
    // Held over all groups, so that the printed values belong to one state of the offline set.
    const std::scoped_lock lock(m_parameters.GetLock());
    for (const CFunctionDocumentation::Group& group : documentation.groups) {
        const bool general = nested && group.id == CFunctionDocumentation::kFirstGroup && group.name.empty();
        const xml::Node element = nested ? variables.AppendElement(L"DocumentVariables") : variables;
        element.SetAttribute(L"fdt:name", general ? L"General" : group.name);
        for (const Param id : group.parameters)
            InsertDocumentVariable(element, m_parameters.GetDataSet(DataSet::Offline), id);
    }
    return document.Xml();
}
