#pragma once

#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"

#include <string>
#include <vector>

// A DTM's channels by name, in the order in which they were added.
class CChannelDictionary : public com::Object<IChannelRegistry, IFdtChannelCollection> {
public:
    // A name that is in use keeps its place and gets the new channel.
    STDMETHODIMP Add(BSTR name, IUnknown* channel) override;
    STDMETHODIMP RemoveAll() override;

    // By name, or by position counted from 1. Null when there is no such channel.
    STDMETHODIMP get_Item(VARIANT* index, IFdtChannel** result) override;
    STDMETHODIMP get_Count(LONG* result) override;
    STDMETHODIMP get_NewEnum(IUnknown** result) override;

private:
    std::vector<std::wstring> m_names;
    std::vector<com::Ptr<IFdtChannel>> m_channels;

    std::size_t PositionOf(const std::wstring& name) const;
};
