#pragma once

#include "platform/com/Object.h"

#include <objidl.h>

#include <algorithm>
#include <cstddef>

// A stream on a disk that is full after so many bytes. It refuses a write that doesn't fit, or takes what fits and
// answers S_OK with the count, as a stream may.
class FullStream : public com::Object<IStream> {
public:
    explicit FullStream(std::size_t room, bool takesWhatFits = false) : m_room(room), m_takesWhatFits(takesWhatFits) {}

    STDMETHODIMP Write(const void*, ULONG size, ULONG* written) override
    {
        if (size > m_room && !m_takesWhatFits)
            return STG_E_MEDIUMFULL;
        size = std::min<ULONG>(size, static_cast<ULONG>(m_room));
        m_room -= size;
        if (written)
            *written = size;
        return S_OK;
    }

    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::size_t m_room;
    bool m_takesWhatFits;
};
