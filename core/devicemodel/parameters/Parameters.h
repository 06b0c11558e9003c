#pragma once

#include "common/DataSet.h"
#include "core/devicemodel/parameters/ParameterLock.h"
#include "core/devicemodel/parameters/VirtualMemory.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

// The two data sets of a device model, and the one lock over all that changes in them.
//
// Which parameters exist, and their ids, names, keys, types and sizes, is fixed once the model is initialised and
// may be read freely. Values, ranges, scaling, time stamps and buffers are shared by the frame's thread and the
// worker thread: hold GetLock() for every access. It is recursive. Never hold it while waiting for the device or
// calling the frame.
class CParameters {
public:
    CParameters();

    CParameterLock& GetLock() const { return m_lock; }

    // Throws std::invalid_argument for a category that is neither of the two.
    CVirtualMemory& GetDataSet(DataSet category);

    // The set that HART exchanges read and fill: the online one, except while a transfer has selected the other.
    // Only the worker thread selects it and relies on it; everyone else names the set that it means.
    void SelectDataSet(DataSet category) { m_active = &GetDataSet(category); }
    CVirtualMemory& GetActiveDataSet() const { return *m_active; }
    DataSet GetActiveDataSetId() const { return GetActiveDataSet().IsOnline() ? DataSet::Online : DataSet::Offline; }

    // Of the active set.
    CParameterBase* GetParameter(Param id) const { return GetActiveDataSet().GetParameter(id); }
    CPrimitiveParameter& GetPrimitiveParameter(Param id) const { return GetActiveDataSet().GetPrimitiveParameter(id); }
    // Takes the lock itself.
    void SetRawValue(Param id, std::span<const std::uint8_t> bytes);
    // Told, under the lock, of each value that the device has sent, once it has replaced what the set held.
    void SetDeviceValueListener(std::function<void(DataSet, Param)> listener)
    {
        m_deviceValueListener = std::move(listener);
    }

private:
    mutable CParameterLock m_lock;
    CVirtualMemory m_offline;
    CVirtualMemory m_online;
    std::atomic<CVirtualMemory*> m_active;
    std::function<void(DataSet, Param)> m_deviceValueListener;
};
