/*
 * Wraps a memory stream so that a test can step in between the writes of a save, and offers a
 * search for text in the bytes saved. Write passes the data on and also collects it for the hook,
 * while the other calls go to the inner stream or are refused.
 */
#pragma once

#include "platform/com/Object.h"
#include "tools/frame/Dtm.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

// A stream in memory that lets the test act in the middle of a save.
class WatchedStream : public com::Object<IStream> {
public:
    // After each write, with all the bytes written so far.
    std::function<void(const frame::ProjectData& written)> onWrite;

    STDMETHODIMP Write(const void* data, ULONG size, ULONG* written) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Appended whatever the seek position is, so the collected bytes mirror the stream as long
        // as the save writes straight on.
        m_written.insert(m_written.end(), bytes, bytes + size);
        // Written before the hook runs, so that the hook finds the inner stream up to date.
        const HRESULT result = m_inner->Write(data, size, written);
        if (const auto hook = onWrite) // which may let itself go
            hook(m_written);
        return result;
    }

    STDMETHODIMP Read(void* data, ULONG size, ULONG* read) override { return m_inner->Read(data, size, read); }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_inner->Seek(move, origin, position);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return m_inner->SetSize(size); }
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        return m_inner->CopyTo(target, size, read, written);
    }
    STDMETHODIMP Commit(DWORD flags) override { return m_inner->Commit(flags); }
    STDMETHODIMP Revert() override { return m_inner->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override { return m_inner->Stat(status, flags); }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    const com::Ptr<IStream> m_inner = frame::MakeStream();
    frame::ProjectData m_written;
};

// Compares UTF-16 bytes, low byte first: "A" is looked for as 41 00. An empty text gives false,
// because the range found is empty too.
inline bool HoldsText(const frame::ProjectData& bytes, std::wstring_view text)
{
    frame::ProjectData wanted;
    for (const wchar_t unit : text)
        wanted.insert(wanted.end(), {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)});
    return !std::ranges::search(bytes, wanted).empty();
}
