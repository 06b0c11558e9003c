#pragma once

#include "core/fdt/persistence/IPersistence.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

inline constexpr wchar_t kHartProtocolId[] = L"036D1498-387B-11D4-86E1-00E0987270B9";
inline constexpr wchar_t kProfibusProtocolId[] = L"036D1499-387B-11D4-86E1-00E0987270B9";

// Where a device sits on its bus: the BusInformation element of a parameter document, and an item of the data set.
class CBusInformation : public IPersistence {
public:
    void ReadFromXML(const std::wstring& text) override;
    std::wstring WriteToXML() const override { return ToXML(); }
    bool IsModified() const override { return m_modified; }
    bool TakeModified() override { return std::exchange(m_modified, false); }

    // Picks this protocol's element out of any document. A document that is refused changes nothing.
    virtual void Parse(const std::wstring& text) = 0;
    virtual std::wstring ToXML() const = 0;
    // The same protocol and the same address; the access rights do not count.
    virtual bool IsEqual(const CBusInformation& other) const = 0;
    virtual std::unique_ptr<CBusInformation> Clone() const = 0;
    // Forgets the address and the access rights.
    virtual void Clear() = 0;

    xml::Node GetClonedNode() const;

protected:
    bool m_modified = true;
};

// The optional access rights that each protocol's element may carry.
struct BusAccess {
    std::wstring read;
    std::wstring write;
};

// HART: the polling address. A document without one keeps the address that is set.
class CSlaveAddressInfo : public CBusInformation {
public:
    void Parse(const std::wstring& text) override;
    std::wstring ToXML() const override;
    bool IsEqual(const CBusInformation& other) const override;
    std::unique_ptr<CBusInformation> Clone() const override;
    void Clear() override;

    // Throws when there is no address, or it is above 255.
    std::uint8_t GetSlaveAddress() const;
    // Throws unless the address is written in decimal digits alone. A stored one may have a blank or a sign before it.
    void RequireDigits() const;
    void SetSlaveAddress(int address);

private:
    std::wstring m_address;
    BusAccess m_access;
};

// Master/slave buses such as PROFIBUS.
class CMasterSlaveBusInfo : public CBusInformation {
public:
    void Parse(const std::wstring& text) override;
    std::wstring ToXML() const override;
    bool IsEqual(const CBusInformation& other) const override;
    std::unique_ptr<CBusInformation> Clone() const override;
    void Clear() override;

private:
    std::wstring m_address;
    std::wstring m_configurationPart;
    BusAccess m_access;
};

class CBusInformationFactory {
public:
    // Null for an unknown protocol.
    static std::unique_ptr<CBusInformation> CreateBusInformation(std::wstring_view protocolId);
};
