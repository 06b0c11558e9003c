#pragma once

#include "core/fdt/persistence/IPersistence.h"

#include <map>
#include <string>

class CParameters;
class IDTMNotification;

namespace xml {
class Node;
}

// Stores the committed values of both data sets in the frame's project, as the DeviceModel document.
class CPersistenceService final : public IPersistence {
public:
    CPersistenceService(CParameters& parameters, IDTMNotification& frame) : m_parameters(parameters), m_frame(frame) {}

    // A further item for the document, under a name that suits an XML element. The first of a name stays.
    void RegisterAdditionalData(IPersistence& item, const std::wstring& name) { m_additionalData.emplace(name, &item); }
    // Null for a name that has none.
    IPersistence* GetAdditionalData(const std::wstring& name) const;

    // Loads both data sets or neither. A failure is reported to the frame, and not thrown.
    void ReadFromXML(const std::wstring& text) override;
    // A failure is reported to the frame and thrown, so that the save fails.
    std::wstring WriteToXML() const override;

    // Only the offline data set counts.
    bool IsModified() const override;
    bool TakeModified() override;

private:
    void ReadDataSets(const xml::Node& document);
    void WriteDataSets(const xml::Node& document) const;

    CParameters& m_parameters;
    IDTMNotification& m_frame;
    std::map<std::wstring, IPersistence*> m_additionalData;
};
