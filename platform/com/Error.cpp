/*
 * Translates between failed HRESULTs and C++ exceptions in both directions. Check throws an Error
 * for a failure, with the description and source found in the thread's COM error object. On the
 * way out, ResultOfCurrentException turns an exception back into an HRESULT, and ReportError
 * leaves such an error object for the caller to fetch.
 */
#include "platform/com/Error.h"

#include "platform/com/Bstr.h"
#include "platform/com/Ptr.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <new>

namespace com {

Error::Error(HRESULT result, std::wstring description, std::wstring source)
    : m_result(result), m_description(std::move(description)), m_source(std::move(source))
{
    char text[32];
    std::snprintf(text, sizeof text, "COM error 0x%08lX", static_cast<unsigned long>(result));
    m_what = text;
}

std::wstring Error::Message() const
{
    wchar_t text[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(m_result), 0, text, std::size(text), nullptr);
    while (length > 0 && std::iswspace(text[length - 1]))
        --length;
    if (length > 0)
        return {text, length};

    constexpr int kFirstOwnCode = 0x200; // COM reserves the codes below
    const int code = HRESULT_CODE(m_result);
    // For 0x80040205 the code is 0x205, which gives "IDispatch error #5"; 0x80040200 itself falls
    // through to the hexadecimal text.
    if (m_result == MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, code) && code > kFirstOwnCode)
        return L"IDispatch error #" + std::to_wstring(code - kFirstOwnCode);
    std::swprintf(text, std::size(text), L"Unknown error 0x%lX", static_cast<unsigned long>(m_result));
    return text;
}

HRESULT Check(HRESULT result)
{
    if (SUCCEEDED(result))
        return result;

    Bstr description;
    Bstr source;
    // GetErrorInfo also clears the thread's error object, so a later failure can't pick up this
    // one's texts. When there is none, both stay empty.
    if (Ptr<IErrorInfo> info; GetErrorInfo(0, info.Put()) == S_OK) {
        info->GetDescription(description.Put());
        info->GetSource(source.Put());
    }
    throw Error(result, description.Text(), source.Text());
}

HRESULT ReportError(HRESULT result, const std::wstring& description, const std::wstring& source, REFIID iid) noexcept
{
    if (Ptr<ICreateErrorInfo> info; SUCCEEDED(CreateErrorInfo(info.Put()))) {
        info->SetDescription(const_cast<wchar_t*>(description.c_str()));
        info->SetSource(const_cast<wchar_t*>(source.c_str()));
        info->SetGUID(iid);
        SetErrorInfo(0, info.As<IErrorInfo>().Get());
    }
    return result;
}

// Call it only inside a catch block: the bare throw rethrows the exception being handled, and
// without one it terminates the process.
HRESULT ResultOfCurrentException() noexcept
{
    try {
        throw;
    } catch (const Error& error) {
        return error.Result();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace com
