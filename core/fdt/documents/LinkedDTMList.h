#pragma once

#include "core/fdt/documents/BusInformation.h"

#include <memory>
#include <string>
#include <vector>

class IContainerServices;

// What a child DTM's parameter document said when it was last read.
class CLinkedDTMImpl {
public:
    CLinkedDTMImpl(IContainerServices& container, std::wstring systemTag, std::unique_ptr<CBusInformation> bus);

    // False, and logged, when the child cannot be read.
    bool Load();

    const std::wstring& GetTag() const { return m_tag; }
    const std::wstring& GetDeviceTypeName() const { return m_deviceTypeName; }
    std::wstring GetBusInformation() const { return m_bus->ToXML(); }
    // Writes into the child; throws when the text gives no address, or the child does not take it.
    void SetBusInformation(const std::wstring& text);

private:
    IContainerServices& m_container;
    std::wstring m_systemTag;
    std::unique_ptr<CBusInformation> m_bus;
    std::wstring m_tag;
    std::wstring m_deviceTypeName;
};

// The child DTMs below one channel.
class CLinkedDTMListImpl {
public:
    explicit CLinkedDTMListImpl(IContainerServices& container) : m_container(container) {}

    // Asks the frame anew, and leaves out the children that cannot be read.
    void Refresh(const std::wstring& systemTag, const std::wstring& channelPath, const std::wstring& protocolId);
    void Clear() { m_children.clear(); }

    std::size_t GetCount() const { return m_children.size(); }
    CLinkedDTMImpl& GetAt(std::size_t index);

private:
    IContainerServices& m_container;
    std::vector<CLinkedDTMImpl> m_children;
};
