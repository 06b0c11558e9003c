/*
 * Turns the main buffers of the online and offline data sets into hex text inside one XML
 * document, and back again. Further items registered by name add their own text under
 * AdditionalData. The data sets are read and written under the parameter lock, the further items
 * outside it. A version number on the root decides whether a document is loaded at all, and the
 * modified state follows the offline data set alone.
 */
#include "core/devicemodel/services/PersistenceService.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/services/ServiceSupport.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLUtilities.h"

namespace {

constexpr unsigned long kDataVersion = 1;

constexpr std::wstring_view kTemplate =
    L"<?xml version='1.0'?><DeviceModel version='0'><OnlineData/><OfflineData/><AdditionalData/></DeviceModel>";

// Decodes one data set's hex text without touching the data set. The size must match the main
// buffer exactly, for the bytes carry no description of their own: a buffer of 100 bytes takes 200
// hex digits, and a text of 198 is refused.
CBinaryBuffer ReadValues(const xml::Node& document, std::wstring_view path, const CVirtualMemory& dataSet)
{
    CBinaryBuffer values = CBinaryBuffer::FromHexString(CXMLUtilities::GetNodeValue(document, path, true));
    if (values.GetSize() != dataSet.GetMainBuffer().GetSize())
        throw CBaseException(L"The stored values do not fit the data set", dataSet.GetName());
    return values;
}

} // namespace

IPersistence* CPersistenceService::GetAdditionalData(const std::wstring& name) const
{
    const auto found = m_additionalData.find(name);
    return found != m_additionalData.end() ? found->second : nullptr;
}

void CPersistenceService::ReadFromXML(const std::wstring& text)
{
    // Set inside the body and read after it, because a foreign version is not an exception: the
    // body just returns, Attempt answers true, and the frame gets a message of its own.
    bool knownVersion = true;
    const bool read = Attempt(L"Error during loading Device Model data.", [&] {
        const xml::Document document = xml::Document::Parse(text);
        knownVersion = CConversions::to_ulong(document.Select(L"/DeviceModel").AttributeOr(L"version")) == kDataVersion;
        if (!knownVersion)
            return;
        ReadDataSets(document);
        // Runs after the data sets are loaded, so an item may rely on their new values. An item
        // without an element in the document is not called and keeps its state.
        for (const auto& [name, item] : m_additionalData) {
            if (const xml::Node element = document.Select(L"//AdditionalData/" + name))
                item->ReadFromXML(element.AttributeOr(name));
        }
    });
    if (!read) {
        m_frame.SignalError(LanguageText(L"PERSISTENCE_SERVICE_ERROR_LOADING_DATA"));
    } else if (!knownVersion) {
        CDeviceModelLogger::LogError(L"Error during loading Device Model data: data version mismatch or invalid data!");
        m_frame.SignalError(LanguageText(L"PERSISTENCE_SERVICE_ERROR_DATA_VERSION_MISMATCH"));
    }
}

std::wstring CPersistenceService::WriteToXML() const
{
    try {
        const xml::Document document = xml::Document::Parse(kTemplate);
        document.Root().SetAttribute(L"version", CConversions::to_string(kDataVersion));
        WriteDataSets(document);
        // The name serves as both element and attribute: an item "Abc" that writes "x" becomes
        // <Abc Abc="x"/>, and ReadFromXML looks for it in the same way.
        for (const auto& [name, item] : m_additionalData)
            document.Select(L"//AdditionalData").AppendElement(name).SetAttribute(name, item->WriteToXML());
        return document.Xml();
    } catch (...) {
        m_frame.SignalError(LanguageText(L"PERSISTENCE_SERVICE_ERROR_SAVING_DATA"));
        CDeviceModelLogger::LogError(L"Error during saving Device Model data.");
        throw CBaseException::FromCurrent();
    }
}

bool CPersistenceService::IsModified() const
{
    const std::scoped_lock lock(m_parameters.GetLock());
    return m_parameters.GetDataSet(DataSet::Offline).IsModified();
}

bool CPersistenceService::TakeModified()
{
    // Reading and clearing the flag under one lock keeps a change that another thread makes in
    // between from being forgotten unsaved.
    const std::scoped_lock lock(m_parameters.GetLock());
    CVirtualMemory& offline = m_parameters.GetDataSet(DataSet::Offline);
    const bool modified = offline.IsModified();
    offline.ClearModified();
    return modified;
}

void CPersistenceService::ReadDataSets(const xml::Node& document)
{
    const std::scoped_lock lock(m_parameters.GetLock());
    CVirtualMemory& online = m_parameters.GetDataSet(DataSet::Online);
    CVirtualMemory& offline = m_parameters.GetDataSet(DataSet::Offline);
    // Both texts are decoded and checked before either data set is loaded. If the offline text
    // doesn't fit, the online values are still the old ones.
    const CBinaryBuffer onlineValues = ReadValues(document, L"//OnlineData", online);
    const CBinaryBuffer offlineValues = ReadValues(document, L"//OfflineData", offline);
    online.Load(onlineValues);
    offline.Load(offlineValues);
}

void CPersistenceService::WriteDataSets(const xml::Node& document) const
{
    // One lock over both data sets, so that the two texts show the same moment.
    const std::scoped_lock lock(m_parameters.GetLock());
    document.Select(L"//OnlineData").SetText(m_parameters.GetDataSet(DataSet::Online).GetMainBuffer().ToHexString());
    document.Select(L"//OfflineData").SetText(m_parameters.GetDataSet(DataSet::Offline).GetMainBuffer().ToHexString());
}
