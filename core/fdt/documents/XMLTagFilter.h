#pragma once

#include <string>

class IDTMStatus;

// Rewrites an outgoing document for the frame's version of FDT. Never throws: what cannot be filtered is logged and
// comes back as it is.
class CXMLTagFilterBase {
public:
    virtual ~CXMLTagFilterBase() = default;

    virtual std::wstring FilterParameterDocument(const std::wstring& text) const = 0;
    virtual std::wstring FilterInformationDocument(const std::wstring& text) const = 0;
    virtual std::wstring FilterFunctionsDocument(const std::wstring& text) const = 0;
};

// Our documents are in the form of FDT 1.2.1 already.
class CXMLTagFilter_1_2_1 : public CXMLTagFilterBase {
public:
    std::wstring FilterParameterDocument(const std::wstring& text) const override { return text; }
    std::wstring FilterInformationDocument(const std::wstring& text) const override { return text; }
    std::wstring FilterFunctionsDocument(const std::wstring& text) const override { return text; }
};

// Removes or converts what FDT 1.2.1 added, and logs each change.
class CXMLTagFilter_1_2 : public CXMLTagFilterBase {
public:
    explicit CXMLTagFilter_1_2(const IDTMStatus& status) : m_status(status) {}

    std::wstring FilterParameterDocument(const std::wstring& text) const override;
    std::wstring FilterInformationDocument(const std::wstring& text) const override;
    std::wstring FilterFunctionsDocument(const std::wstring& text) const override;

private:
    const IDTMStatus& m_status;
};
