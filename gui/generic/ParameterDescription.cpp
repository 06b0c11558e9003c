#include "gui/generic/ParameterDescription.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "common/ToNumber.h"
#include "platform/com/Bstr.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Dtm.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::pair<std::wstring_view, eParameterType> kParameterTypes[] = {
    {L"EPrimitive", eParameterType::Primitive},
    {L"EReferenceArray", eParameterType::ReferenceArray},
    {L"EValueStruct", eParameterType::ValueStruct},
    {L"EReferenceStruct", eParameterType::ReferenceStruct},
};

constexpr std::pair<std::wstring_view, EValueType> kValueTypes[] = {
    {L"EUInt8", EValueType::UInt8},
    {L"EUInt16", EValueType::UInt16},
    {L"EUInt24", EValueType::UInt24},
    {L"EUInt32", EValueType::UInt32},
    {L"EInt8", EValueType::Int8},
    {L"EInt16", EValueType::Int16},
    {L"EInt24", EValueType::Int24},
    {L"EInt32", EValueType::Int32},
    {L"EFloat", EValueType::Float},
    {L"EDouble", EValueType::Double},
    {L"EEnum8", EValueType::Enum8},
    {L"EEnum16", EValueType::Enum16},
    {L"EEnum24", EValueType::Enum24},
    {L"EEnum32", EValueType::Enum32},
    {L"EBitEnum8", EValueType::BitEnum8},
    {L"EBitEnum16", EValueType::BitEnum16},
    {L"EBitEnum24", EValueType::BitEnum24},
    {L"EBitEnum32", EValueType::BitEnum32},
    {L"EPackedAscii", EValueType::PackedAscii},
    {L"EAscii", EValueType::Ascii},
    {L"EDate", EValueType::Date},
    {L"ETime", EValueType::Time},
    {L"EFFOctet", EValueType::FFOctet},
    {L"EFFBitString", EValueType::FFBitString},
    {L"EFFVisible", EValueType::FFVisible},
    {L"EFFTimeValue", EValueType::FFTimeValue},
    {L"EFFDateAndTime", EValueType::FFDateAndTime},
    {L"EFFDuration", EValueType::FFDuration},
};

template <typename Code, std::size_t Count>
Code CodeOf(std::wstring_view name, const std::pair<std::wstring_view, Code> (&table)[Count])
{
    for (const auto& [known, code] : table) {
        if (CStringUtilities::IsEqual(name, known, true))
            return code;
    }
    return Code{};
}

// The core's hint beside a parameter's control data. Its other values have no description.
enum class ControlKind : long { Number = 0, Text = 1, Enumeration = 2, BitEnumeration = 3, Date = 6 };

std::unique_ptr<CParameterDescriptor> MakeDescriptor(ControlKind kind, const CParameterDescriptor::Source& source)
{
    switch (kind) {
    case ControlKind::Number:
        return std::make_unique<CNumericParameterDescriptor>(source);
    case ControlKind::Text:
        return std::make_unique<CStringParameterDescriptor>(source);
    case ControlKind::Enumeration:
        return std::make_unique<CEnumParameterDescriptor>(source);
    case ControlKind::BitEnumeration:
        return std::make_unique<CBitEnumParameterDescriptor>(source);
    case ControlKind::Date:
        return std::make_unique<CDateParameterDescriptor>(source);
    }
    return nullptr;
}

} // namespace

eParameterType ParameterTypeFromString(std::wstring_view name)
{
    return CodeOf(name, kParameterTypes);
}

EValueType ValueTypeFromString(std::wstring_view name)
{
    return CodeOf(name, kValueTypes);
}

void CParameterDescriptor::Parse(const xml::Node& controlData)
{
    if (!controlData)
        return;
    m_label = controlData.AttributeOr(L"label");
    m_unit = controlData.AttributeOr(L"unit");
    m_name = controlData.AttributeOr(L"name");
    m_value = controlData.AttributeOr(L"value");
    m_tooltip = controlData.AttributeOr(L"tooltip");
    m_parameterType = ParameterTypeFromString(controlData.AttributeOr(L"parameterType"));
    m_valueType = ValueTypeFromString(controlData.AttributeOr(L"valueType"));
    m_available = controlData.AttributeOr(L"available") != L"0";
    m_modified = controlData.AttributeOr(L"modified") == L"1";
    ParseDetails(controlData);
}

int CNumericParameterDescriptor::GetValueSize() const
{
    using enum EValueType;
    switch (GetValueType()) {
    case UInt8:
    case Int8:
        return 1;
    case UInt16:
    case Int16:
        return 2;
    case UInt24:
    case Int24:
        return 3;
    case UInt32:
    case Int32:
    case Float:
        return 4;
    case Double:
        return 8;
    default:
        return -1;
    }
}

void CNumericParameterDescriptor::ParseDetails(const xml::Node& controlData)
{
    m_minimum = controlData.AttributeOr(L"min");
    m_maximum = controlData.AttributeOr(L"max");
}

void CStringParameterDescriptor::ParseDetails(const xml::Node& controlData)
{
    try {
        m_stringLength = CConversions::to_int(controlData.AttributeOr(L"stringLength"));
    } catch (const std::exception&) {
        m_stringLength = -1;
    }
}

const CListParameterDescriptor::Entry* CListParameterDescriptor::FindEntry(std::uint32_t value) const
{
    const auto found = std::ranges::find(m_entries.rbegin(), m_entries.rend(), value, &Entry::value);
    return found == m_entries.rend() ? nullptr : &*found;
}

void CListParameterDescriptor::ParseEntries(const std::vector<xml::Node>& entries, std::wstring_view caption,
                                            std::wstring_view value)
{
    m_entries.clear();
    for (const xml::Node& entry : entries) {
        const std::uint32_t number = CConversions::to_uint(entry.AttributeOr(value));
        m_entries.push_back({entry.AttributeOr(caption), entry.AttributeOr(L"tooltip"), number});
    }
}

int CEnumParameterDescriptor::GetValueIndex() const
{
    const std::vector<Entry>& entries = GetEntries();
    const auto found = std::ranges::find(entries, CConversions::to_uint(GetValue()), &Entry::value);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

void CEnumParameterDescriptor::ParseDetails(const xml::Node& controlData)
{
    try {
        ParseEntries(controlData.SelectAll(L"ChoiceCollection/Choice"), L"caption", L"tag");
    } catch (const std::exception&) {
        // The choices before the unreadable one are still of use.
    }
}

void CBitEnumParameterDescriptor::ParseDetails(const xml::Node& controlData)
{
    ParseEntries(controlData.SelectAll(L"BitEnumeratorList/BitEnumerator"), L"label", L"value");
}

// Fetches control data into one document, since making a document costs far more than parsing into it.
class CParameterDescriptionFactory::Reader {
public:
    struct Answer {
        ControlKind kind;
        xml::Node controlData; // valid until the next Read
    };

    explicit Reader(IDTMParameterAccess& core) : m_core(&core) {}

    Answer Read(DataSet dataSet, Param parameter)
    {
        long kind = 0;
        com::Bstr text;
        com::Check(m_core->GetParameterControlData(ToNumber(dataSet), ToNumber(parameter), &kind, text.Put()));
        return Load(kind, text.Text());
    }

    Answer Load(long kind, std::wstring_view text)
    {
        try {
            m_document.Load(text);
            return {static_cast<ControlKind>(kind), m_document.Select(L"//ControlData")};
        } catch (const xml::ParseError&) {
            return {static_cast<ControlKind>(kind), {}};
        }
    }

private:
    com::Ptr<IDTMParameterAccess> m_core;
    xml::Document m_document;
};

CParameterDescriptionFactory::CParameterDescriptionFactory(IDTMParameterAccess& core)
    : m_reader(std::make_unique<Reader>(core))
{}

CParameterDescriptionFactory::~CParameterDescriptionFactory() = default;

CParameterDescriptor* CParameterDescriptionFactory::GetParameterDescription(DataSet dataSet, Param parameter)
{
    auto found = m_descriptions.find(parameter);
    if (found == m_descriptions.end())
        found = m_descriptions.emplace(parameter, CreateDescription(dataSet, parameter)).first;
    else if (found->second)
        found->second->Refresh(dataSet);
    return found->second.get();
}

CParameterDescriptor* CParameterDescriptionFactory::Take(Param parameter, long kind, std::wstring_view controlData)
{
    const Reader::Answer answer = m_reader->Load(kind, controlData);
    auto found = m_descriptions.find(parameter);
    if (found == m_descriptions.end())
        found = m_descriptions.emplace(parameter, MakeDescriptor(answer.kind, SourceOf(parameter))).first;
    if (found->second)
        found->second->Parse(answer.controlData);
    return found->second.get();
}

CParameterDescriptor::Source CParameterDescriptionFactory::SourceOf(Param parameter) const
{
    return [&reader = *m_reader, parameter](DataSet wanted) { return reader.Read(wanted, parameter).controlData; };
}

std::unique_ptr<CParameterDescriptor> CParameterDescriptionFactory::CreateDescription(DataSet dataSet, Param parameter)
{
    const Reader::Answer answer = m_reader->Read(dataSet, parameter);
    auto description = MakeDescriptor(answer.kind, SourceOf(parameter));
    if (description)
        description->Parse(answer.controlData ? answer.controlData : m_reader->Read(dataSet, parameter).controlData);
    return description;
}
