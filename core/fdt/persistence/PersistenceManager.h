#pragma once

#include "core/infrastructure/Repository.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <objidl.h>
#include <vector>

class CDeviceType;
class CStreamWrapper;
class IContainerServices;
class IDTMBaseCallback;
class IDTMNotification;
class IDTMStatus;
class IPersistence;
enum class LibraryNotification;

// Keeps the DTM's data set in the frame's stream, knows whether it needs saving, and counts the DTM's locks of it.
// Reading, writing and adding items belong to the frame's thread; any thread may lock, mark and ask for a save.
class CPersistenceManager {
public:
    CPersistenceManager(IDTMStatus& status, IDTMNotification& frame, IContainerServices& container,
                        IDTMBaseCallback& callback, CDeviceType& deviceType);
    ~CPersistenceManager();

    // Items are stored in the order of their registration, and must outlive their use.
    void AddPersistentItem(IPersistence& item);
    CRepository& GetParameterBlock() { return m_parameterBlock; }

    void WriteToStream(IStream* stream, bool clearDirty);
    void ReadFromStream(IStream* stream);
    std::uint32_t CalculatePersistSize();

    bool IsModified() const;
    void SetModified() { m_modified = true; }
    // Grows as every save that takes the marks down begins, so that whoever takes a change back can tell whether a
    // save may have stored it meanwhile.
    std::uint32_t GetSaveCount() const { return m_saveCount; }

    // Only the first lock and the last unlock reach the frame. The last unlock asks for a save first.
    bool Lock();
    bool Unlock();
    bool IsLocked() const;

    // While another instance holds the data set, every lock and unlock is refused.
    void SetForeignLock(bool locked) { m_foreignLock = locked; }

    // Asks the frame to save, under a lock, when the data set is modified.
    void SignalSaveRequest();

private:
    // Answers whether any was up.
    bool TakeMarks();
    void Write(IStream* stream);
    void Read(IStream* stream);
    // The stream's device type, which the first load also makes the DTM's own.
    CDeviceType ReadDeviceType(CStreamWrapper& stream, bool isReload);
    void Announce(LibraryNotification notification);
    // With the lock held: waits until no thread is asking the frame about its lock. False when this thread is, as the
    // frame calls back from inside that request, or when the other one's answer takes too long.
    bool AwaitFrameAnswer(std::unique_lock<std::mutex>& lock) const;
    // Asks the frame, without the lock, and answers what the frame answers.
    bool AskFrame(std::unique_lock<std::mutex>& lock, bool (IContainerServices::*request)());

    IDTMStatus& m_status;
    IDTMNotification& m_frame;
    IContainerServices& m_container;
    IDTMBaseCallback& m_callback;
    CDeviceType& m_deviceType;

    std::vector<IPersistence*> m_items;
    CRepository m_parameterBlock;
    std::atomic<bool> m_modified = true;
    std::atomic<bool> m_foreignLock = false;
    std::atomic<std::uint32_t> m_saveCount = 0;
    bool m_hasReadStream = false; // a whole stream has been accepted

    mutable std::mutex m_mutex; // Guards the next two, and is never held across a call to the frame.
    unsigned m_lockCount = 0;
    DWORD m_askingFrame = 0; // the thread that is asking the frame to lock or unlock the data set
};

// One lock of the data set for the length of a scope. False when it was refused.
class CDataSetLock {
public:
    explicit CDataSetLock(CPersistenceManager& manager) : m_manager(manager), m_granted(manager.Lock()) {}

    ~CDataSetLock()
    {
        if (m_granted)
            m_manager.Unlock();
    }

    CDataSetLock(const CDataSetLock&) = delete;
    CDataSetLock& operator=(const CDataSetLock&) = delete;

    explicit operator bool() const { return m_granted; }

private:
    CPersistenceManager& m_manager;
    bool m_granted;
};
