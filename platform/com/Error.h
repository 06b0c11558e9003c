#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace com {

// A failed COM call, with the error information that the callee left on the thread, if any.
class Error : public std::exception {
public:
    explicit Error(HRESULT result, std::wstring description = {}, std::wstring source = {});

    HRESULT Result() const { return m_result; }
    const std::wstring& Description() const { return m_description; }
    const std::wstring& Source() const { return m_source; }
    // The system's text for the result.
    std::wstring Message() const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HRESULT m_result;
    std::wstring m_description;
    std::wstring m_source;
    std::string m_what;
};

// Throws an Error when `result` is a failure; otherwise returns it.
HRESULT Check(HRESULT result);

// Leaves error information on the thread for the caller of a COM method, and returns `result`.
HRESULT ReportError(HRESULT result, const std::wstring& description, const std::wstring& source = {},
                    REFIID iid = GUID_NULL) noexcept;

// The result that stands for the exception being handled.
HRESULT ResultOfCurrentException() noexcept;

// Runs the body of a COM method, which returns a result or nothing, and lets no exception escape.
template <class Body>
HRESULT Guard(Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (...) {
        return ResultOfCurrentException();
    }
}

} // namespace com
