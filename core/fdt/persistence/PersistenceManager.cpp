#include "core/fdt/persistence/PersistenceManager.h"

#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/persistence/IPersistence.h"
#include "core/fdt/persistence/StorageHeader.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/StreamWrapper.h"
#include "platform/system/Wait.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// How long a lock or an unlock waits for the frame's answer to another thread's request. The frame may be calling from
// inside that request, through this thread, and would wait in vain: the lock is refused instead.
constexpr std::chrono::seconds kFrameAnswerPatience{1};
constexpr std::chrono::milliseconds kFrameAnswerCheckPeriod{5};

// When an item refuses its text, those before it get their former texts back.
void ReadItems(const std::vector<IPersistence*>& items, const std::vector<std::wstring>& texts)
{
    std::vector<std::wstring> former;
    try {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Nothing can fail after the last item, which spares writing the largest.
            std::wstring text = i + 1 < texts.size() ? items[i]->WriteToXML() : L"";
            items[i]->ReadFromXML(texts[i]);
            former.push_back(std::move(text));
        }
    } catch (...) {
        for (std::size_t i = 0; i < former.size(); ++i)
            items[i]->ReadFromXML(former[i]);
        throw;
    }
}

} // namespace

CPersistenceManager::CPersistenceManager(IDTMStatus& status, IDTMNotification& frame, IContainerServices& container,
                                         IDTMBaseCallback& callback, CDeviceType& deviceType)
    : m_status(status), m_frame(frame), m_container(container), m_callback(callback), m_deviceType(deviceType)
{}

CPersistenceManager::~CPersistenceManager()
{
    if (m_lockCount != 0)
        Log(LogLevel::Error, L"Missing UnlockDataSet!");
}

void CPersistenceManager::AddPersistentItem(IPersistence& item)
{
    m_items.push_back(&item);
}

bool CPersistenceManager::IsModified() const
{
    return m_modified || m_deviceType.IsModified() || m_parameterBlock.IsModified() ||
           std::ranges::any_of(m_items, &IPersistence::IsModified);
}

void CPersistenceManager::WriteToStream(IStream* stream, bool clearDirty)
{
    Announce(LibraryNotification::BeforeWrite);

    // The marks are taken down before the write, so that one set by another thread meanwhile outlasts it. Should the
    // write fail, our own mark stands for them.
    const bool wasMarked = clearDirty && TakeMarks();
    // Counted as it begins: a change that is taken back while the write runs may already be in the stream.
    if (clearDirty)
        ++m_saveCount;
    try {
        Write(stream);
    } catch (...) {
        if (wasMarked)
            m_modified = true;
        Announce(LibraryNotification::AfterWrite);
        throw CBaseException::FromCurrent();
    }

    // The project that the frame keeps now holds the changes. A save of one that held them already changed nothing.
    if (wasMarked)
        m_frame.SignalParameterChanged();
    Announce(LibraryNotification::AfterWrite);
}

bool CPersistenceManager::TakeMarks()
{
    bool marked = m_modified.exchange(false);
    marked |= m_deviceType.TakeModified();
    marked |= m_parameterBlock.TakeModified();
    for (IPersistence* item : m_items)
        marked |= item->TakeModified();
    return marked;
}

std::uint32_t CPersistenceManager::CalculatePersistSize()
{
    return Traced([&] {
        const com::Ptr<IStream> stream = CStreamWrapper::CreateMemoryStream();
        Write(stream.Get());
        return GetStreamSize(stream.Get());
    });
}

void CPersistenceManager::Write(IStream* target)
{
    CStreamWrapper stream(target);
    CStorageHeader{.itemCount = static_cast<std::uint32_t>(m_items.size())}.Write(stream);
    stream.WriteString(m_deviceType.WriteToXML());
    stream.WriteDWORD(static_cast<std::uint32_t>(m_status.GetDataSetState()));
    stream.WriteDWORD(m_status.IsModifiedInDevice() ? 1 : 0);
    m_parameterBlock.Save(stream);
    for (const IPersistence* item : m_items)
        stream.WriteString(item->WriteToXML());
}

void CPersistenceManager::ReadFromStream(IStream* stream)
{
    try {
        Read(stream);
    } catch (...) {
        Announce(LibraryNotification::AfterRead);
        throw CBaseException::FromCurrent();
    }
    Announce(LibraryNotification::AfterRead);
}

void CPersistenceManager::Read(IStream* source)
{
    CStreamWrapper stream(source);
    stream.FindInitialReadPosition();
    const CStorageHeader header = CStorageHeader::Read(stream);

    const bool isReload = static_cast<bool>(m_deviceType.GetNodeReference());
    const CDeviceType deviceType = ReadDeviceType(stream, isReload);
    Announce(LibraryNotification::BeforeRead);

    // Nothing is kept before the whole stream has been accepted: the frame may go on to start this object anew.
    std::optional<DataSetState> dataSetState;
    std::optional<bool> modifiedInDevice;
    CRepository parameterBlock = m_parameterBlock;
    if (header.version >= CStorageHeader::WithDataSetState)
        dataSetState = static_cast<DataSetState>(stream.ReadDWORD());
    if (header.version >= CStorageHeader::WithModifiedInDevice)
        modifiedInDevice = stream.ReadDWORD() != 0;
    if (header.version >= CStorageHeader::WithParameterBlock)
        parameterBlock.Load(stream);

    const std::size_t stored = header.version == CStorageHeader::NoHeader ? m_items.size() : header.itemCount;
    std::vector<std::wstring> texts(std::min(stored, m_items.size()));
    std::ranges::generate(texts, [&] { return stream.ReadString(); });

    ReadItems(m_items, texts);
    if (dataSetState)
        m_status.SetDataSetState(*dataSetState);
    if (modifiedInDevice)
        m_status.SetIsModifiedInDevice(*modifiedInDevice);
    m_parameterBlock = std::move(parameterBlock);
    // A refused first load has started the device part with its device type, which would otherwise be saved ever
    // after: the first stream that is accepted brings its own.
    if (!m_hasReadStream)
        m_deviceType = deviceType;
    m_hasReadStream = true;
    m_modified = isReload;
}

// The first load starts the device part, which registers the items that the rest of the stream fills.
CDeviceType CPersistenceManager::ReadDeviceType(CStreamWrapper& stream, bool isReload)
{
    CDeviceType stored;
    stored.ReadFromXML(stream.ReadString());
    if (!m_callback.Callback_IsDeviceTypeSupported(stored))
        throw CBaseException(ErrorCode::DeviceTypeNotSupported);
    if (isReload)
        return stored;
    if (m_status.GetState() == DTMState::Zombie)
        throw CBaseException(ErrorCode::RejectedByStateMachine, L"Reload in state Zombie not allowed!");

    m_callback.Callback_InitializeDeviceModel(stored);
    m_deviceType = stored;
    return stored;
}

void CPersistenceManager::Announce(LibraryNotification notification)
{
    Guard([&] { m_callback.Callback_LibraryNotification(notification); });
}

bool CPersistenceManager::IsLocked() const
{
    const std::scoped_lock lock(m_mutex);
    return m_lockCount > 0 && !m_foreignLock;
}

// The frame hears of one lock and one unlock of the data set at a time, and of no lock while it still holds one: a
// second request while the first is under way, from another thread or from inside the frame's own call, would lock the
// data set twice and unlock it once.
bool CPersistenceManager::Lock()
{
    if (m_foreignLock)
        return false;

    std::unique_lock lock(m_mutex);
    if (!AwaitFrameAnswer(lock))
        return false;
    if (m_lockCount == 0 && !AskFrame(lock, &IContainerServices::LockDataSet))
        return false;
    ++m_lockCount;
    return true;
}

bool CPersistenceManager::Unlock()
{
    if (m_foreignLock)
        return false;

    std::unique_lock lock(m_mutex);
    if (m_lockCount == 1) {
        lock.unlock();
        Guard([&] { SignalSaveRequest(); });
        lock.lock();
    }
    if (!AwaitFrameAnswer(lock) || m_lockCount == 0)
        return false;
    if (--m_lockCount > 0)
        return true;
    if (AskFrame(lock, &IContainerServices::UnlockDataSet))
        return true;
    ++m_lockCount;
    return false;
}

bool CPersistenceManager::AwaitFrameAnswer(std::unique_lock<std::mutex>& lock) const
{
    const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerPatience;
    while (m_askingFrame != 0) {
        if (m_askingFrame == GetCurrentThreadId() || std::chrono::steady_clock::now() >= deadline)
            return false;
        lock.unlock();
        sys::MessagePumpingSleep(kFrameAnswerCheckPeriod); // the frame may be calling into this thread meanwhile
        lock.lock();
    }
    return true;
}

bool CPersistenceManager::AskFrame(std::unique_lock<std::mutex>& lock, bool (IContainerServices::*request)())
{
    m_askingFrame = GetCurrentThreadId();
    lock.unlock();
    const bool agreed = Guard(false, [&] { return (m_container.*request)(); });
    lock.lock();
    m_askingFrame = 0;
    return agreed;
}

void CPersistenceManager::SignalSaveRequest()
{
    if (!IsModified())
        return;

    std::optional<CDataSetLock> ownLock;
    if (!IsLocked())
        ownLock.emplace(*this);
    if (!IsLocked())
        return;
    // The frame may have taken the data set inside the request and then failed to store it: the marks that the save
    // took down go up again, so that the frame's next save still finds the changes.
    const std::uint32_t saves = m_saveCount;
    if (!m_frame.SignalSaveRequest() && m_saveCount != saves)
        m_modified = true;
}
