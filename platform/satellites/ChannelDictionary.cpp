/*
 * Stores channels in two parallel vectors, where a name and its channel share one position. Adding
 * and lookup by name go through PositionOf, a linear search that answers the number of names when
 * it finds none. Enumerators work on their own copy of the channel list, so later changes to the
 * dictionary don't disturb a walk.
 */
#include "platform/satellites/ChannelDictionary.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <algorithm>

namespace {

using Channels = std::vector<com::Ptr<IFdtChannel>>;

// Walks the channels as they were when it was made.
class ChannelEnumerator : public com::Object<IEnumVARIANT> {
public:
    ChannelEnumerator(Channels channels, std::size_t next) : m_channels(std::move(channels)), m_next(next) {}

    STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override
    {
        if (!items)
            return E_POINTER;
        ULONG done = 0;
        for (; done < count && m_next < m_channels.size(); ++done) {
            V_VT(&items[done]) = VT_DISPATCH;
            // Detaching a copy gives the caller a reference to release, while the list keeps its
            // own.
            V_DISPATCH(&items[done]) = com::Ptr(m_channels[m_next++]).Detach();
        }
        // A caller that asks for a single item may pass null here.
        if (fetched)
            *fetched = done;
        // S_FALSE marks the end: of 5 channels asked for by threes, the first call gives 3 and
        // S_OK, the second 2 and S_FALSE.
        return done == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Skip(ULONG count) override
    {
        // m_next never passes the size, so this difference can't wrap.
        const std::size_t skipped = std::min<std::size_t>(count, m_channels.size() - m_next);
        m_next += skipped;
        return skipped == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Reset() override
    {
        m_next = 0;
        return S_OK;
    }

    STDMETHODIMP Clone(IEnumVARIANT** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        // The clone goes on from the current place, not from the start.
        return com::Guard([&] { *result = com::Make<ChannelEnumerator>(m_channels, m_next).Detach(); });
    }

private:
    Channels m_channels;
    std::size_t m_next;
};

} // namespace

HRESULT CChannelDictionary::Add(BSTR name, IUnknown* channel)
{
    return com::Guard([&] {
        // Queried before either list is touched.
        auto added = com::Ptr(channel).Query<IFdtChannel>();
        const std::size_t position = PositionOf(com::Text(name));
        // A new name: both lists grow by one, so that they stay level.
        if (position == m_names.size()) {
            m_channels.resize(position + 1);
            m_names.push_back(com::Text(name));
        }
        m_channels[position] = std::move(added);
    });
}

HRESULT CChannelDictionary::RemoveAll()
{
    m_names.clear();
    m_channels.clear();
    return S_OK;
}

HRESULT CChannelDictionary::get_Item(VARIANT* index, IFdtChannel** result)
{
    if (!index || !result)
        return E_POINTER;
    *result = nullptr;
    return com::Guard([&] {
        const com::Variant key(*index);
        // Position 1 becomes 0. A 0 wraps round to the largest size_t, and an unknown name gives
        // the number of names; both fail the test below and leave the result null.
        const std::size_t position =
            key.Type() == VT_BSTR ? PositionOf(key.ToText()) : static_cast<std::size_t>(key.ToLong()) - 1;
        if (position < m_channels.size())
            *result = com::Ptr(m_channels[position]).Detach();
    });
}

HRESULT CChannelDictionary::get_Count(LONG* result)
{
    if (!result)
        return E_POINTER;
    *result = static_cast<LONG>(m_channels.size());
    return S_OK;
}

HRESULT CChannelDictionary::get_NewEnum(IUnknown** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return com::Guard([&] { *result = com::Make<ChannelEnumerator>(m_channels, 0).Detach(); });
}

std::size_t CChannelDictionary::PositionOf(const std::wstring& name) const
{
    // Names must match exactly, including case.
    return static_cast<std::size_t>(std::ranges::find(m_names, name) - m_names.begin());
}
