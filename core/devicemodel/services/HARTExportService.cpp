/*
 * Offers parameters to the frame as process channels. RegisterChannel creates a channel from an
 * XML description, gives it an id and registers it with the DTM. The description comes from a
 * template file filled in for the parameter, and finished texts are kept in a cache common to all
 * instances in the process.
 */
#include "core/devicemodel/services/HARTExportService.h"

#include "core/communication/channel/Channel.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/fdt/dtm/DTMBase.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace {

struct ChannelDataType {
    FdtDataType dataType;
    std::size_t byteLength;
};

// Integers, enums and bit enums are sorted out by predicate, and the switch handles the single
// types that remain. Sizes come from the value type, except for dates and times. A type without a
// match gives no result, which BuildChannelParameters turns into empty attributes.
std::optional<ChannelDataType> GetChannelDataType(ValueType type)
{
    const auto sized = [&](FdtDataType dataType) { return ChannelDataType{dataType, GetValueTypeSize(type)}; };
    if (IsInteger(type))
        return sized(IsSignedInteger(type) ? FdtDataType::Int : FdtDataType::Unsigned);
    if (IsEnum(type))
        return sized(FdtDataType::Enumerator);
    if (IsBitEnum(type))
        return sized(FdtDataType::BitEnumerator);
    switch (type) {
    case ValueType::Float:
        return sized(FdtDataType::Float);
    case ValueType::Double:
        return sized(FdtDataType::Double);
    case ValueType::PackedAscii:
        return sized(FdtDataType::PackedAscii);
    case ValueType::Ascii:
        return sized(FdtDataType::Ascii);
    case ValueType::Date: // dates and times give the length of their text
        return ChannelDataType{FdtDataType::Date, 10};
    case ValueType::Time:
        return ChannelDataType{FdtDataType::Time, 8};
    default:
        return std::nullopt;
    }
}

// The channel's own id, the id it is registered under and the one in its XML all come from here
// and so agree: a parameter named X gives X_Id.
std::wstring ChannelId(const CParameterBase& parameter)
{
    return std::wstring(parameter.GetName()) + L"_Id";
}

} // namespace

CHARTExportService::CHARTExportService(CParameters& parameters, const CLookupService& names, CAuditService& audit,
                                       CDTMBase& dtm, const std::filesystem::path& installationFolder)
    : CExportServiceBase(parameters, names, audit, dtm), m_dtm(dtm),
      m_templateFile(installationFolder / L"XMLCommand3XML.xml")
{}

// The channel gets its id before it is registered. A failing step throws out of the lambda, so a
// channel whose id was refused is not registered.
bool CHARTExportService::RegisterChannel(Param id)
{
    return Guard([&] {
        const CPrimitiveParameter& parameter = m_parameters.GetDataSet(DataSet::Online).GetPrimitiveParameter(id);
        // Made with its parameters, which saves reading the basic ones first.
        const com::Ptr<IFdtChannel> channel = CChannel::Create(CChannel::kProcess, m_dtm, ChannelParameters(parameter));
        const com::Ptr<IChannelConfiguration> configuration = channel.As<IChannelConfiguration>();
        com::Check(configuration->SetChannelId(com::Bstr(ChannelId(parameter)).Get()));
        m_dtm.RegisterChannel(ChannelId(parameter), channel.Get());
    });
}

// They follow from the template and the parameter's row alone, which all DTMs share: so they are built once.
std::wstring CHARTExportService::ChannelParameters(const CPrimitiveParameter& parameter)
{
    static std::mutex mutex;
    static std::map<std::pair<std::filesystem::path, Param>, std::wstring> built;
    // The template path is part of the key, so DTMs with different installation folders do not get
    // each other's texts.
    const auto key = std::pair(m_templateFile, parameter.GetID());
    {
        const std::scoped_lock lock(mutex);
        if (const auto found = built.find(key); found != built.end())
            return found->second;
    }
    // Built without holding the cache mutex, so two threads may both build the same entry. The
    // first emplace wins, and each caller returns its own text.
    std::wstring text = BuildChannelParameters(parameter);
    const std::scoped_lock lock(mutex);
    built.emplace(key, text);
    return text;
}

std::wstring CHARTExportService::BuildChannelParameters(const CPrimitiveParameter& parameter)
{
    // Loaded on first use and then filled again for each parameter. Every node that depends on the
    // parameter must be set on every call, or it would keep the value of the one before.
    if (!m_template)
        m_template = CGlobals::GetXMLLoader().LoadFromFile(m_templateFile);
    const auto fill = [&](std::wstring_view path, const std::wstring& value) {
        CXMLUtilities::SetNodeValue(m_template, path, value);
    };
    const std::wstring name(parameter.GetName());
    const std::optional<ChannelDataType> type = GetChannelDataType(parameter.GetValueType());
    fill(L"/FDT/FDTChannelType/fdt:VersionInformation/@name", name + L"_ProcessChannel");
    fill(L"/FDT/FDTChannel/@fdt:tag", name + L"_Tag");
    fill(L"/FDT/FDTChannel/@fdt:id", ChannelId(parameter));
    // An unknown type is written as empty text rather than skipped, which clears what the previous
    // parameter left in the template.
    fill(L"/FDT/FDTChannel/@fdt:dataType", type ? CFdtEnumTexts::DataTypeToText(type->dataType) : L"");
    fill(L"/FDT/FDTChannel/@byteLength", type ? std::to_wstring(type->byteLength) : L"");
    return m_template.Xml();
}
