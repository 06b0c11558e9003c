#pragma once

#include "core/devicemodel/parameters/description/ParameterDescriptionBuilder.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/services/LayoutBuilder.h"
#include "core/devicemodel/services/ViewBuilder.h"

#include <filesystem>
#include <optional>
#include <string>

class CAuditService;
class IDTMNotification;

// Describes parameters to the views and takes the values that the user enters. Any thread may use it.
//
// A description that fails is logged and answered as an empty element; only an unknown data set throws.
class CUIService {
public:
    struct ParameterDescription {
        ControlKind kind;
        std::wstring controlData;
    };

    // Without the layout file it tells the frame, and describes nothing from then on.
    CUIService(CParameters& parameters, CAuditService& audit, IDTMNotification& frame,
               const std::filesystem::path& installationFolder, CViewBuilder::MethodFinder findMethod);

    std::wstring GetLayoutDescription(DataSet category) const;
    std::wstring GetViewData(DataSet category, long viewId) const;
    std::wstring GetViewDataForControls(DataSet category, const std::wstring& listOfControls) const;
    std::wstring GetParameterDescription(DataSet category, Param id) const;
    ParameterDescription GetCustomParameterDescription(DataSet category, Param id) const;

    // The reason for a refusal, in the user's language; empty when the value was taken. Never throws.
    std::wstring SetEngineeringValue(DataSet category, Param id, const std::wstring& text);

private:
    bool CanDescribe(std::wstring_view complaint) const;
    template <class Request>
    std::wstring BuildViewData(DataSet category, Request request) const;
    std::wstring Enter(DataSet category, CParameterBase& parameter, const std::wstring& text);

    CParameters& m_parameters;
    CAuditService& m_audit;
    const CViewBuilder::MethodFinder m_findMethod;
    std::optional<CLayoutBuilder> m_layout;
};
