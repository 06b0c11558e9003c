#include "core/fdt/documents/XMLTagFilter.h"

#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <algorithm>
#include <ranges>
#include <string_view>

namespace {

// The enumeration values that FDT 1.2.1 added.
// clang-format off
constexpr std::wstring_view kNewClassifications[] = {
    L"universal", L"analyser", L"remoteIO", L"analogCombinedIO", L"digitalCombinedIO", L"recorder", L"controller",
    L"angle", L"limitSwitch", L"converter", L"motor", L"switchboard", L"circuitBreaker", L"powerMonitoring",
    L"distributionPanel", L"contactor", L"protectionStarter", L"softStarter", L"drive", L"axisControl",
    L"motorControlCenter", L"controlValve", L"electrical", L"density", L"quality", L"speedOrRotaryFrequency",
    L"radiation", L"weightMass", L"distanceOrPositionPresence", L"pushButton", L"joystick", L"keypad", L"pilotLight",
    L"stackLight", L"display", L"combinedButtonsAndLights", L"operatorStation", L"generalInput", L"generalOutput",
    L"combinedInputOutput", L"relay", L"timer", L"scanner", L"programmableController"};
// clang-format on
constexpr std::wstring_view kNewApplications[] = {L"fdtIdentify", L"fdtCalibration", L"fdtMainOperation",
                                                  L"fdtNetworkManagement"};

bool IsNewApplication(const xml::Node& applicationId)
{
    return std::ranges::count(kNewApplications, applicationId.AttributeOr(L"applicationId")) > 0;
}

std::wstring Quoted(const std::wstring& name)
{
    return L'"' + name + L'"';
}

// Makes the changes to one document and logs each. A change that fails is logged too, and stops no other.
struct Editor {
    std::wstring documentName;
    std::wstring tag;

    void RemoveAttribute(const xml::Node& element, const std::wstring& name, LogLevel level = LogLevel::Info) const
    {
        if (Guard([&] { CXMLUtilities::RemoveXMLAttribute(element, name); }, tag))
            Report(level, L"Removed attribute " + Quoted(name) + L" from node " + Quoted(element.Name()) + L" in ");
    }

    void Remove(const xml::Node& element, LogLevel level = LogLevel::Info) const
    {
        if (Guard([&] { CXMLUtilities::RemoveXMLElement(element); }, tag))
            Report(level, L"Removed element " + Quoted(element.Name()) + L" from ");
    }

    void Replace(const xml::Node& element, const xml::Node& replacement) const
    {
        if (Guard([&] { CXMLUtilities::ReplaceXMLElement(element, replacement); }, tag)) {
            Report(LogLevel::Warning,
                   L"Replaced element " + Quoted(element.Name()) + L" with " + Quoted(replacement.Name()) + L" from ");
        }
    }

    void RemoveFirst(const xml::Node& context, std::wstring_view path) const
    {
        if (const xml::Node element = context.Select(path))
            Remove(element);
    }

    void RemoveAll(const xml::Node& context, std::wstring_view path) const
    {
        for (const xml::Node& element : context.SelectAll(path))
            Remove(element);
    }

    void RemoveAllButFirst(const xml::Node& context, std::wstring_view path) const
    {
        const std::vector<xml::Node> elements = context.SelectAll(path);
        for (const xml::Node& element : elements | std::views::drop(1))
            Remove(element, LogLevel::Warning);
    }

    void Report(LogLevel level, const std::wstring& change,
                std::source_location where = std::source_location::current()) const
    {
        Log(level, change + documentName, {}, tag, where);
    }
};

// FDT 1.2 has one icon, without a state: the first such, or else the first of all.
void KeepOneIcon(const Editor& editor, const xml::Node& deviceType)
{
    std::vector<xml::Node> icons = deviceType.SelectAll(L".//fdt:DeviceIcon");
    if (icons.empty())
        return;
    auto kept =
        std::ranges::find_if(icons, [](const xml::Node& icon) { return !icon.Attribute(L"deviceGraphicState"); });
    if (kept == icons.end()) {
        kept = icons.begin();
        editor.RemoveAttribute(*kept, L"deviceGraphicState");
    }
    icons.erase(kept);
    for (const xml::Node& icon : icons)
        editor.Remove(icon);
}

void FilterDeviceType(const xml::Node& deviceType, const std::wstring& tag)
{
    if (!deviceType)
        return;
    const Editor editor{L"fdt:DtmDeviceType", tag};
    editor.RemoveAttribute(deviceType, L"deviceTypeInformationPath");
    if (std::ranges::count(kNewClassifications, deviceType.AttributeOr(L"classificationId")) > 0)
        editor.RemoveAttribute(deviceType, L"classificationId");
    editor.RemoveAttribute(deviceType, L"dtmDevTypeID");
    editor.RemoveAttribute(deviceType, L"dtmDevTypeIDVersion");
    editor.RemoveAll(deviceType, L".//fdt:BusCategories/fdt:BusCategory/fdt:PhysicalLayer");
    KeepOneIcon(editor, deviceType);
    editor.RemoveFirst(deviceType, L".//fdt:DtmDocuments");
    editor.RemoveAll(deviceType, L".//fdt:DeviceBitmap");
    editor.RemoveFirst(deviceType, L".//fdt:ClassificationIds");
    editor.RemoveFirst(deviceType, L".//fdt:DataSetFormats");
    editor.RemoveFirst(deviceType, L".//fdt:DeviceTypeVariants|.//fdt:DeviceTypeVariant");
}

void FilterParameters(const Editor& editor, const xml::Document& document)
{
    editor.RemoveAttribute(document.Select(L"//FDT"), L"fdt:modifiedInDevice");
    FilterDeviceType(document.Select(L"//FDT/fdt:DtmDeviceType"), editor.tag);
    editor.RemoveAll(document, L"//fdt:ChannelInformation");
    editor.RemoveAllButFirst(document, L"//DtmDevice/BusInformation");
    for (const xml::Node& bus : document.SelectAll(L"//BusInformation")) {
        editor.RemoveAttribute(bus, L"fdt:busCategory");
        editor.RemoveFirst(bus, L"fdt:BusRedundancy");
        editor.RemoveAllButFirst(bus, L"SlaveAddress|MasterSlaveBus|UserDefinedBus");
    }
    editor.RemoveAll(document, L"//fdt:SemanticInformation");
    editor.RemoveAll(document, L"//fdt:LowerRawValue|//fdt:UpperRawValue");
    editor.RemoveAll(document, L"//fdt:LowerRange/fdt:StringData|//fdt:LowerRange/fdt:TimeData|"
                               L"//fdt:UpperRange/fdt:StringData|//fdt:UpperRange/fdt:TimeData");
}

void FilterInformation(const Editor& editor, const xml::Document& document)
{
    editor.RemoveFirst(document, L"//DtmSchemaPaths");
    editor.RemoveAttribute(document.Select(L"//FDTVersion"), L"release");
    editor.RemoveAttribute(document.Select(L"//FDTVersion"), L"build");
    for (const xml::Node& deviceType : document.SelectAll(L"//DtmDeviceTypes/fdt:DtmDeviceType"))
        FilterDeviceType(deviceType, editor.tag);
}

// A standard function or group of an application that FDT 1.2 does not know becomes a plain one, labelled with it.
void MakePlain(const Editor& editor, const xml::Document& document, const std::wstring& plainName,
               std::initializer_list<std::wstring> renamedAttributes)
{
    // Inner groups first: converting a group copies what it holds.
    const std::vector<xml::Node> candidates = document.SelectAll(L"//Standard" + plainName);
    for (const xml::Node& standard : candidates | std::views::reverse) {
        const xml::Node application = standard.Select(L"appId:ApplicationId");
        if (!IsNewApplication(application))
            continue;
        const xml::Node plain = CXMLUtilities::CloneNode(standard, plainName);
        plain.SetAttribute(L"label", application.AttributeOr(L"applicationId"));
        editor.Remove(plain.Select(L"appId:ApplicationId"), LogLevel::Warning);
        for (const std::wstring& name : renamedAttributes) {
            if (const auto value = plain.Attribute(name + L"StandardFunction")) {
                plain.SetAttribute(name, *value);
                editor.RemoveAttribute(plain, name + L"StandardFunction", LogLevel::Warning);
            }
        }
        editor.Replace(standard, plain);
    }
}

void FilterFunctions(const Editor& editor, const xml::Document& document)
{
    editor.RemoveAttribute(document.Select(L"//FDT"), L"defaultFunctionId");
    for (const xml::Node& group : document.SelectAll(L"//Functions|//StandardFunctions"))
        editor.RemoveAttribute(group, L"moduleId");
    MakePlain(editor, document, L"Functions", {});
    MakePlain(editor, document, L"Function", {L"printable", L"resizable"});
    for (const xml::Node& application : document.SelectAll(L"//Function/appId:FDTApplicationIds/appId:ApplicationId")) {
        if (IsNewApplication(application))
            editor.Remove(application, LogLevel::Warning);
    }
}

std::wstring Filter(const std::wstring& text, const Editor& editor, void (*filter)(const Editor&, const xml::Document&))
{
    const auto filtered = [&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text);
        filter(editor, document);
        return document.Xml();
    };
    return Guard(text, filtered, editor.tag);
}

} // namespace

std::wstring CXMLTagFilter_1_2::FilterParameterDocument(const std::wstring& text) const
{
    return Filter(text, {L"ParameterDocument", m_status.GetTag()}, FilterParameters);
}

std::wstring CXMLTagFilter_1_2::FilterInformationDocument(const std::wstring& text) const
{
    return Filter(text, {L"InformationDocument", m_status.GetTag()}, FilterInformation);
}

std::wstring CXMLTagFilter_1_2::FilterFunctionsDocument(const std::wstring& text) const
{
    return Filter(text, {L"FunctionsDocument", m_status.GetTag()}, FilterFunctions);
}
