/*
 * Takes a DTM through its life as a frame would: creation or loading, environment, user,
 * communication, and the way back. Each step asks the DTM and throws when it refuses, so a later
 * step can count on the earlier ones. Releasing takes two parts, a request and an event that
 * confirms it, which arrives in the Container's records. The documents that the DTM is given are
 * put together here as XML text.
 */
#include "tools/frame/Dtm.h"

#include "platform/xml/Xml.h"
#include "tools/frame/Pump.h"

#include <ocidl.h>

#include <stdexcept>

namespace frame {
namespace {

constexpr wchar_t kProgId[] = L"ZarnHARTDTM.DTMCore";

// The step completes the sentence, as in "The DTM refused Config".
void Require(bool accepted, const char* step)
{
    if (!accepted)
        throw std::runtime_error(std::string("The DTM refused ") + step);
}

com::Ptr<IDtm> CreateDtm()
{
    CLSID clsid;
    // The class is looked up by name in the registry, so the DTM has to be registered on the
    // machine.
    com::Check(CLSIDFromProgID(kProgId, &clsid));
    return com::Create<IDtm>(clsid);
}

} // namespace

com::Ptr<IStream> MakeStream(std::span<const std::uint8_t> data)
{
    com::Ptr<IStream> stream;
    // TRUE makes the stream own its memory and free it with the last reference.
    com::Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
    if (!data.empty())
        com::Check(stream->Write(data.data(), static_cast<ULONG>(data.size()), nullptr));
    // Writing leaves the position at the end, where a reader would find nothing.
    com::Check(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    return stream;
}

ProjectData StreamData(const com::Ptr<IStream>& stream)
{
    // STATFLAG_NONAME leaves the name out, which the caller would otherwise have to free.
    STATSTG status;
    com::Check(stream->Stat(&status, STATFLAG_NONAME));
    ProjectData data(status.cbSize.LowPart);
    com::Check(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    if (!data.empty())
        com::Check(stream->Read(data.data(), status.cbSize.LowPart, nullptr));
    return data;
}

std::wstring UserDocument(std::wstring_view userLevel)
{
    // The level is escaped because a quote in it would end the attribute.
    return L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTUserInformationSchema.xml'>"
           L"<FDTUserInformation projectName='Test bench' userName='Engineer' userLevel='" +
           xml::Escape(userLevel) + L"'/></FDT>";
}

std::wstring OperationPhaseDocument(std::wstring_view phase)
{
    return L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTOperationPhaseSchema.xml' operationPhase='" +
           xml::Escape(phase) + L"'/>";
}

std::wstring FunctionCallDocument(int functionId)
{
    return L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMFunctionCallSchema.xml' "
           L"xmlns:func='x-schema:DTMFunctionsSchema.xml'><FDTFunctionCall func:functionId='" +
           std::to_wstring(functionId) + L"'/></FDT>";
}

// Hands the DTM its own device type back: the element is cut out of its information and wrapped as
// an initialization document.
std::wstring DeviceTypeDocument(std::wstring_view information)
{
    return L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMInitSchema.xml' "
           L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>" +
           xml::Document::Parse(information).Select(L"//fdt:DtmDeviceType").Xml() + L"</FDT>";
}

Dtm::Dtm(std::wstring systemTag) : Dtm(CreateDtm(), std::move(systemTag)) {}

Dtm::Dtm(com::Ptr<IDtm> object, std::wstring systemTag)
    : m_systemTag(std::move(systemTag)), m_container(com::Make<Container>()), m_dtm(std::move(object))
{}

Dtm::~Dtm()
{
    // The release below still causes events, and the observer may refer to objects that are
    // already gone.
    m_container->onCall = nullptr;
    // Guarded apart from the release, so that a failure here doesn't keep the release from being
    // tried.
    com::Guard([&] { Disconnect(); });
    com::Guard([&] { Release(); });
}

void Dtm::GiveEnvironment()
{
    Require(Ask(&IDtm::Environment, m_systemTag, m_container.Get()), "Environment");
    // Set only once the DTM has accepted the container, since Release waits for a confirmation
    // only then.
    m_hasEnvironment = true;
}

void Dtm::Create()
{
    com::Check(m_dtm.Query<IPersistStreamInit>()->InitNew());
    GiveEnvironment();
    Require(Ask(&IDtm::InitNew, DeviceTypeDocument(Ask(&IDtmInformation::GetInformation))), "InitNew");
}

void Dtm::Configure(std::wstring_view userLevel)
{
    Require(Ask(&IDtm::Config, UserDocument(userLevel)), "Config");
}

void Dtm::StartNew(std::wstring_view userLevel)
{
    Create();
    Configure(userLevel);
}

void Dtm::StartFrom(std::span<const std::uint8_t> project, std::wstring_view userLevel)
{
    // Load takes the place of both InitNew calls in Create, as the device type comes with the
    // project.
    Require(SUCCEEDED(m_dtm.Query<IPersistStreamInit>()->Load(MakeStream(project).Get())), "to load the project");
    GiveEnvironment();
    Configure(userLevel);
}

ProjectData Dtm::Save() const
{
    const auto stream = MakeStream();
    // TRUE also clears the DTM's mark of unsaved changes.
    Require(SUCCEEDED(m_dtm.Query<IPersistStreamInit>()->Save(stream.Get(), TRUE)), "to save the project");
    return StreamData(stream);
}

void Dtm::Connect(IFdtCommunication* channel)
{
    Require(Ask(&IDtm::SetCommunication, channel), "SetCommunication");
    m_connected = true;
}

void Dtm::Disconnect()
{
    if (!m_connected)
        return;
    AwaitConfirmation(L"OnPreparedToReleaseCommunication", &IDtm::PrepareToReleaseCommunication);
    Require(Ask(&IDtm::ReleaseCommunication), "ReleaseCommunication");
    // Reached only when both steps went well. After a refusal the flag stays set, and the
    // destructor tries again.
    m_connected = false;
}

void Dtm::MoveTo(std::wstring_view address)
{
    // The whole parameter document is read, changed in one attribute and written back, so the
    // other parameters keep their values.
    const xml::Document parameters = xml::Document::Parse(Ask(&IDtmParameter::GetParameters, L"FDT"));
    parameters.Select(L"//SlaveAddress").SetAttribute(L"slaveAddress", address);
    Require(Ask(&IDtmParameter::SetParameters, L"FDT", parameters.Xml()), "SetParameters");
}

void Dtm::Release()
{
    // Makes a second call harmless, such as the destructor's after an explicit release.
    if (!m_dtm)
        return;
    if (!m_hasEnvironment)
        Ask(&IDtm::PrepareToRelease);                         // it has nobody to confirm to
    else if (m_container->Count(L"OnPreparedToRelease") == 0) // or it has confirmed one that was asked for elsewhere
        AwaitConfirmation(L"OnPreparedToRelease", &IDtm::PrepareToRelease);
    m_dtm.Reset();
}

void Dtm::AwaitConfirmation(std::wstring_view event, HRESULT (STDMETHODCALLTYPE IDtm::*request)(VARIANT_BOOL*))
{
    constexpr std::chrono::seconds kPatience{60};
    // Counted before the request, because the event may arrive while the request still runs. With
    // one earlier record, the wait ends at the second.
    const std::size_t before = m_container->Count(event);
    Require(Ask(request), "to prepare for the release");
    Require(WaitUntil([&] { return m_container->Count(event) > before; }, kPatience), "to confirm the release");
}

} // namespace frame
