/*
 * Stands between the views and the parameters. Descriptions go out as XML text: layouts from the
 * layout builder, view data from a view builder made for each request, and single parameters
 * straight from the description builder. Values come in through SetEngineeringValue, which sets
 * the parameter and hands the change to the audit service under one hold of the parameter lock.
 * Whether the layout could be loaded at construction decides if anything is described, but
 * entering values does not depend on it.
 */
#include "core/devicemodel/services/UIService.h"

#include "common/ToNumber.h"
#include "core/devicemodel/services/AuditService.h"
#include "core/devicemodel/services/ServiceSupport.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/LanguageSupport.h"

#include <stdexcept>

namespace {

constexpr const wchar_t* kNoControlData = L"<ControlData />";

// Logs a refusal and returns the same translated text for the user. The detail goes to the log
// only.
std::wstring LoggedRefusal(std::wstring_view key, std::wstring_view detail = {})
{
    std::wstring text = LanguageText(key);
    CDeviceModelLogger::LogError(text, detail);
    return text;
}

} // namespace

CUIService::CUIService(CParameters& parameters, CAuditService& audit, IDTMNotification& frame,
                       const std::filesystem::path& installationFolder, CViewBuilder::MethodFinder findMethod)
    : m_parameters(parameters), m_audit(audit), m_findMethod(std::move(findMethod))
{
    try {
        // If this throws, the optional stays empty, which is the state that CanDescribe tests from
        // then on. The service itself is still constructed.
        m_layout.emplace(installationFolder);
    } catch (...) {
        const CBaseException error = CBaseException::FromCurrent();
        CDeviceModelLogger::LogError(error.GetDescription(), error.GetDetails());
        frame.SignalError(L"Error Loading UI Description! DTM's User Interfaces won't work!");
    }
}

std::wstring CUIService::GetLayoutDescription(DataSet category) const
{
    if (!CanDescribe(L"Error in CUIService::GetLayoutDescription - there is no layout builder available"))
        return L"<UILayoutDescription />";
    // Called only for the exception it throws on an unknown data set; the result is not used.
    m_parameters.GetDataSet(category); // the layout is the same for both, but there is no third
    return m_layout->GetLayoutDescription().Xml();
}

// Common frame of both view data requests: the request gets a builder for the data set and returns
// the finished text. The data set is looked up outside Attempt, so an unknown one throws to the
// caller, while a failure in the request is logged and leaves the empty ViewData element.
template <class Request>
std::wstring CUIService::BuildViewData(DataSet category, Request request) const
{
    std::wstring viewData = L"<ViewData />";
    if (CanDescribe(L"Error in CUIService::GetViewData - there is no view builder available")) {
        const CViewBuilder builder(m_parameters.GetDataSet(category), m_parameters.GetLock(), m_findMethod);
        Attempt(L"Error in GetViewData()", [&] { viewData = request(builder); });
    }
    return viewData;
}

std::wstring CUIService::GetViewData(DataSet category, long viewId) const
{
    return BuildViewData(category, [&](const CViewBuilder& builder) {
        // The layout is parsed and translated again for each view, as GetLayoutDescription returns
        // a new document every time.
        return builder.GetViewData(m_layout->GetLayoutDescription(), viewId);
    });
}

std::wstring CUIService::GetViewDataForControls(DataSet category, const std::wstring& listOfControls) const
{
    return BuildViewData(category, [&](const CViewBuilder& builder) {
        return builder.GetViewDataForControls(xml::Document::Parse(listOfControls));
    });
}

std::wstring CUIService::GetParameterDescription(DataSet category, Param id) const
{
    if (!CanDescribe(
            L"Error in CUIService::GetParameterDescription - there is no parameter description builder available"))
        return kNoControlData;
    // Looked up before Guard, so that an unknown data set reaches the caller as an exception and
    // is not answered as an empty element.
    const CVirtualMemory& dataSet = m_parameters.GetDataSet(category);
    return Guard(kNoControlData, [&] {
        const xml::Document document = xml::Document::Parse(kNoControlData);
        const std::scoped_lock lock(m_parameters.GetLock());
        CParameterDescriptionBuilder::Describe(document.Root(), dataSet, id);
        // The tag shows whether the builder described anything. Without it the plain empty element
        // is returned.
        return document.Root().Attribute(L"tag") ? document.Xml() : kNoControlData;
    });
}

CUIService::ParameterDescription CUIService::GetCustomParameterDescription(DataSet category, Param id) const
{
    std::wstring controlData = GetParameterDescription(category, id);
    // Without a layout there is no kind to find out, so the answer is Collection together with the
    // empty control data from above.
    if (!CanDescribe(L"Error in CUIService::GetParameterDescription - there is no custom parameter description builder "
                     L"available"))
        return {ControlKind::Collection, std::move(controlData)};
    const CParameterBase* parameter = m_parameters.GetDataSet(category).GetParameter(id);
    return {CParameterDescriptionBuilder::GetControlKind(parameter), std::move(controlData)};
}

std::wstring CUIService::SetEngineeringValue(DataSet category, Param id, const std::wstring& text)
{
    try {
        // Held through Enter as well, so that the old value, the new value and the audit entry
        // belong to the same change.
        const std::scoped_lock lock(m_parameters.GetLock());
        if (CParameterBase* parameter = m_parameters.GetDataSet(category).GetParameter(id))
            return Enter(category, *parameter, text);
        // Reached when the data set has no parameter with this id. The number goes into the log,
        // not into the text for the user.
        return LoggedRefusal(L"UISERVICE_NONEXISTENT_PARAM", L"ParameterID: " + std::to_wstring(ToNumber(id)));
    } catch (const std::invalid_argument&) {
        return LoggedRefusal(L"UISERVICE_NONEXISTENT_VIEW");
    } catch (...) {
        return LoggedRefusal(L"UISERVICE_UNKNOWN_ERROR");
    }
}

bool CUIService::CanDescribe(std::wstring_view complaint) const
{
    // Logs on every refused request, not just the first, with the text that names the caller.
    if (!m_layout)
        CDeviceModelLogger::LogError(complaint);
    return m_layout.has_value();
}

// What the device held before is not known of a value that the line has never given: the text there is the DTM's
// default, or what the last positioner or a loaded project gave, and the audit trail would tell it as the device's.
std::wstring CUIService::Enter(DataSet category, CParameterBase& parameter, const std::wstring& text)
{
    // Expects the parameter lock to be held by the caller. Offline values always count as known;
    // only an online value can be unknown to the line.
    const CVirtualMemory& dataSet = m_parameters.GetDataSet(category);
    const bool known = !dataSet.IsOnline() || !dataSet.IsUnknownToTheLine(parameter.GetID());
    // Must be read before SetFromText replaces the value. For an unknown value the text stays
    // empty, and the last argument of CacheChange tells the audit service so.
    const std::wstring before = known ? parameter.GetDisplayValue() : std::wstring();
    // An empty answer means that the value was taken, so a refusal without a reason of its own
    // gets a general text instead.
    if (const EntryResult result = parameter.SetFromText(text); !result)
        return result.refusal.empty() ? LanguageText(L"UISERVICE_UNKNOWN_FAIL") : result.refusal;
    // The new value is read back from the parameter, so the audit trail gets it in the form that
    // the parameter displays, which may differ from the typed text.
    m_audit.CacheChange(category, parameter, before, parameter.GetDisplayValue(), !known);
    return {};
}
