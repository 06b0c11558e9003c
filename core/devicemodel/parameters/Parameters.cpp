/*
 * Holds the two data sets and passes incoming bytes to the active one, which is the online set
 * until another is selected.
 */
#include "core/devicemodel/parameters/Parameters.h"

#include <stdexcept>

CParameters::CParameters()
    : m_offline(L"ConfigurationParameters", false), m_online(L"DiagnosisParameters", true), m_active(&m_online)
{}

CVirtualMemory& CParameters::GetDataSet(DataSet category)
{
    switch (category) {
    case DataSet::Offline:
        return m_offline;
    case DataSet::Online:
        return m_online;
    }
    throw std::invalid_argument("Unknown IParameters!");
}

void CParameters::SetRawValue(Param id, std::span<const std::uint8_t> bytes)
{
    const std::scoped_lock lock(m_lock);
    // The listener runs only if the set returns true, and the lock covers both steps.
    if (GetActiveDataSet().SetRawValue(id, bytes) && m_deviceValueListener)
        m_deviceValueListener(GetActiveDataSetId(), id);
}
