#pragma once

#include "core/devicemodel/parameters/ParameterLock.h"
#include "platform/xml/Xml.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CVirtualMemory;

// Builds one ViewData document: the ControlData of everything that a view, or a list of controls, shows.
class CViewBuilder {
public:
    // The language keys of a device method.
    struct MethodKeys {
        std::wstring label;
        std::wstring help;
    };
    // Nothing for a name that no method has; throws for a name that the DTM doesn't know at all.
    using MethodFinder = std::function<std::optional<MethodKeys>(const std::wstring& name)>;

    CViewBuilder(const CVirtualMemory& dataSet, CParameterLock& parameterLock, const MethodFinder& findMethod)
        : m_dataSet(dataSet), m_parameterLock(parameterLock), m_findMethod(findMethod)
    {}

    std::wstring GetViewData(const xml::Document& layout, long viewId) const;
    std::wstring GetViewDataForControls(const xml::Document& listOfControls) const;

private:
    struct Control {
        std::wstring tag; // the id of a parameter or the name of a method
        bool editable;
    };

    std::wstring Build(const std::vector<Control>& controls) const;
    void AppendEntry(const xml::Node& viewData, const Control& control) const;

    const CVirtualMemory& m_dataSet;
    CParameterLock& m_parameterLock;
    const MethodFinder& m_findMethod;
};
