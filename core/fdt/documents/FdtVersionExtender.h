#pragma once

#include "core/fdt/documents/XMLTagFilter.h"
#include "core/fdt/state/DTMState.h"
#include "core/infrastructure/FdtEnumTexts.h"

#include <string>

class IDTMStatus;

// All that differs between frames of FDT 1.2 and of FDT 1.2.1.
class CFdtVersionExtenderBase {
public:
    virtual ~CFdtVersionExtenderBase() = default;

    virtual FdtVersion GetFdtVersion() const = 0;
    virtual const CXMLTagFilterBase& GetXMLTagFilter() const = 0;
    // Whether the DTM may make the call in its current state.
    virtual bool IsCallAllowed(OutgoingCall call) const = 0;

    static std::wstring GetCallName(OutgoingCall call);
};

class CFdtVersionExtender_1_2 : public CFdtVersionExtenderBase {
public:
    explicit CFdtVersionExtender_1_2(const IDTMStatus& status) : m_filter(status) {}

    FdtVersion GetFdtVersion() const override { return FdtVersion::Fdt12; }
    const CXMLTagFilterBase& GetXMLTagFilter() const override { return m_filter; }
    bool IsCallAllowed(OutgoingCall) const override { return true; }

private:
    CXMLTagFilter_1_2 m_filter;
};

class CFdtVersionExtender_1_2_1 : public CFdtVersionExtenderBase {
public:
    explicit CFdtVersionExtender_1_2_1(const IDTMStatus& status) : m_status(status) {}

    FdtVersion GetFdtVersion() const override { return FdtVersion::Fdt121; }
    const CXMLTagFilterBase& GetXMLTagFilter() const override { return m_filter; }
    bool IsCallAllowed(OutgoingCall call) const override;

private:
    const IDTMStatus& m_status;
    CXMLTagFilter_1_2_1 m_filter;
};
