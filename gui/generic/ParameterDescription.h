#pragma once

#include "common/DataSet.h"
#include "common/Param.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct IDTMParameterAccess;

enum class eParameterType { Unspecified, Primitive, ReferenceArray, ValueStruct, ReferenceStruct };

enum class EValueType {
    Unknown = 0,
    UInt8 = 10,
    UInt16,
    UInt24,
    UInt32,
    Int16,
    Int8,
    Int32,
    Int24,
    Float = 20,
    Double,
    Enum8 = 30,
    Enum16,
    Enum24,
    Enum32,
    BitEnum8 = 40,
    BitEnum16,
    BitEnum24,
    BitEnum32,
    PackedAscii = 50,
    Ascii,
    Date = 60,
    Time,
    FFOctet = 70,
    FFBitString,
    FFVisible,
    FFTimeValue,
    FFDateAndTime,
    FFDuration,
};

// These ignore case, and give Unspecified or Unknown for any other text.
eParameterType ParameterTypeFromString(std::wstring_view name);
EValueType ValueTypeFromString(std::wstring_view name);

// What the core last said about one parameter. Each kind of parameter has a class of its own.
class CParameterDescriptor {
public:
    // Asks the core for the parameter's ControlData element; none when its answer holds none.
    using Source = std::function<xml::Node(DataSet)>;

    explicit CParameterDescriptor(Source source) : m_source(std::move(source)) {}
    CParameterDescriptor(const CParameterDescriptor&) = delete;
    CParameterDescriptor& operator=(const CParameterDescriptor&) = delete;
    virtual ~CParameterDescriptor() = default;

    const std::wstring& GetLabel() const { return m_label; }
    const std::wstring& GetTooltip() const { return m_tooltip; }
    const std::wstring& GetValue() const { return m_value; }
    const std::wstring& GetUnit() const { return m_unit; }
    const std::wstring& GetName() const { return m_name; }
    EValueType GetValueType() const { return m_valueType; }
    eParameterType GetParameterType() const { return m_parameterType; }
    // Whether the core shows the online value as the device's: not as one that another line or a project has left.
    bool IsAvailable() const { return m_available; }
    // Whether the online value is one that a view has chosen and the device has not yet confirmed.
    bool IsModified() const { return m_modified; }

    // A failing core throws com::Error; an unreadable answer changes nothing.
    void Refresh(DataSet dataSet) { Parse(m_source(dataSet)); }
    void Parse(const xml::Node& controlData);

private:
    virtual void ParseDetails(const xml::Node& /*controlData*/) {}

    Source m_source;
    std::wstring m_label;
    std::wstring m_tooltip;
    std::wstring m_value;
    std::wstring m_unit;
    std::wstring m_name;
    EValueType m_valueType = EValueType::Unknown;
    eParameterType m_parameterType = eParameterType::Unspecified;
    bool m_available = true;
    bool m_modified = false;
};

class CNumericParameterDescriptor : public CParameterDescriptor {
public:
    using CParameterDescriptor::CParameterDescriptor;

    // Empty when the core gives none.
    const std::wstring& GetMinimum() const { return m_minimum; }
    const std::wstring& GetMaximum() const { return m_maximum; }
    int GetValueSize() const; // in bytes; -1 when the type is no number

private:
    void ParseDetails(const xml::Node& controlData) override;

    std::wstring m_minimum;
    std::wstring m_maximum;
};

class CStringParameterDescriptor : public CParameterDescriptor {
public:
    using CParameterDescriptor::CParameterDescriptor;

    bool IsPackedAscii() const { return GetValueType() == EValueType::PackedAscii; }
    int GetStringLength() const { return m_stringLength; } // -1 when unknown

private:
    void ParseDetails(const xml::Node& controlData) override;

    int m_stringLength = -1;
};

class CDateParameterDescriptor : public CParameterDescriptor {
public:
    using CParameterDescriptor::CParameterDescriptor;
};

// A parameter whose values or bits have names.
class CListParameterDescriptor : public CParameterDescriptor {
public:
    struct Entry {
        std::wstring caption;
        std::wstring tooltip;
        std::uint32_t value = 0;
    };

    using CParameterDescriptor::CParameterDescriptor;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const Entry* FindEntry(std::uint32_t value) const; // the last one with that value, or null

protected:
    void ParseEntries(const std::vector<xml::Node>& entries, std::wstring_view caption, std::wstring_view value);

private:
    std::vector<Entry> m_entries;
};

class CEnumParameterDescriptor : public CListParameterDescriptor {
public:
    using CListParameterDescriptor::CListParameterDescriptor;

    // The position of the first entry with the current value, else -1: a value that is none of the entries selects
    // none, where the first would stand as the device's. Throws when the value is no number.
    int GetValueIndex() const;

private:
    void ParseDetails(const xml::Node& controlData) override;
};

class CBitEnumParameterDescriptor : public CListParameterDescriptor {
public:
    using CListParameterDescriptor::CListParameterDescriptor;

private:
    void ParseDetails(const xml::Node& controlData) override;
};

class IDirectParameterAccess {
public:
    virtual ~IDirectParameterAccess() = default;

    // The description, freshly read from that data set; null for a parameter that is no number, text, date or
    // enumeration. One object serves both data sets and stays valid as long as this one.
    virtual CParameterDescriptor* GetParameterDescription(DataSet dataSet, Param parameter) = 0;

    // The same, but throws when the parameter has no description of that class.
    template <typename Descriptor = CParameterDescriptor>
    Descriptor& Describe(Param parameter, DataSet dataSet = DataSet::Online)
    {
        if (auto* description = dynamic_cast<Descriptor*>(GetParameterDescription(dataSet, parameter)))
            return *description;
        throw std::runtime_error("The parameter has no description of this kind");
    }
};

// Keeps one description for each parameter that was asked for.
class CParameterDescriptionFactory : public IDirectParameterAccess {
public:
    explicit CParameterDescriptionFactory(IDTMParameterAccess& core); // keeps a reference
    ~CParameterDescriptionFactory() override;

    CParameterDescriptor* GetParameterDescription(DataSet dataSet, Param parameter) override;
    // Takes the control data that the core has just given for the parameter as a fresh reading of it, which spares
    // asking the core once more: the same as the description that GetParameterDescription would answer now.
    CParameterDescriptor* Take(Param parameter, long kind, std::wstring_view controlData);

private:
    class Reader;

    std::unique_ptr<CParameterDescriptor> CreateDescription(DataSet dataSet, Param parameter);
    CParameterDescriptor::Source SourceOf(Param parameter) const;

    std::unique_ptr<Reader> m_reader;
    std::map<Param, std::unique_ptr<CParameterDescriptor>> m_descriptions;
};
