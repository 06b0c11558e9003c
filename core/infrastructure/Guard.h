#pragma once

#include "core/infrastructure/BaseException.h"

#include <concepts>
#include <source_location>
#include <string_view>
#include <type_traits>

// How failures travel. Inner methods wrap their body in Traced. Where a failure must stop (a COM method, a thread's
// entry, a call to an observer) Guard writes one log entry for it. `context` is the DTM's tag, where one is at hand.

// Inside a catch block: writes the error entry for whatever was caught.
void LogCurrentException(std::wstring_view context = {},
                         std::source_location where = std::source_location::current()) noexcept;

// Inside a catch block: logs whatever was caught as a CBaseException and answers its ToHRESULT.
HRESULT ReportCurrentException(std::wstring_view context = {},
                               std::source_location where = std::source_location::current()) noexcept;

// Answers what the body answers. Whatever it throws goes on as a CBaseException with the caller added to its trace.
template <std::invocable Body>
decltype(auto) Traced(Body&& body, std::source_location where = std::source_location::current())
{
    try {
        return body();
    } catch (...) {
        throw CBaseException::FromCurrent(where);
    }
}

// Answers what the body answers, or logs what it throws and answers `failure`.
template <std::invocable Body>
std::invoke_result_t<Body> Guard(std::invoke_result_t<Body> failure, Body&& body, std::wstring_view context = {},
                                 std::source_location where = std::source_location::current()) noexcept
{
    try {
        return body();
    } catch (...) {
        LogCurrentException(context, where);
        return failure;
    }
}

// The same for a body without a result: true if it ran to its end.
template <std::invocable Body>
requires std::is_void_v<std::invoke_result_t<Body>>
bool Guard(Body&& body, std::wstring_view context = {},
           std::source_location where = std::source_location::current()) noexcept
{
    return Guard(
        false, [&] { return body(), true; }, context, where);
}

// The same for the COM methods that hand the error to their caller: S_OK, or its result with error information.
template <std::invocable Body>
requires std::is_void_v<std::invoke_result_t<Body>> HRESULT
GuardCom(Body&& body, std::wstring_view context = {}, std::source_location where = std::source_location::current())
noexcept
{
    try {
        body();
        return S_OK;
    } catch (...) {
        return ReportCurrentException(context, where);
    }
}
