#pragma once

#include "core/infrastructure/ErrorCode.h"

#include <windows.h>

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace com {
class Error;
}

// The exception of the core: a code, details, and a trace of the methods that passed it on, outermost first.
//
//     throw CBaseException(ErrorCode::InvalidXPath, xpath);
class CBaseException : public std::exception {
public:
    explicit CBaseException(ErrorCode code, std::wstring_view details = {},
                            std::source_location where = std::source_location::current());
    // An error that has a description in place of a code.
    explicit CBaseException(std::wstring_view description, std::wstring_view details = {},
                            std::source_location where = std::source_location::current());

    // Inside a catch block: whatever was caught, as a CBaseException with `where` on top of its trace.
    static CBaseException FromCurrent(std::source_location where = std::source_location::current());

    ErrorCode GetErrorCode() const { return m_code; }
    const std::wstring& GetLocation() const { return m_location; }
    const std::wstring& GetDetails() const { return m_details; }
    // The text of the code in the current language.
    std::wstring GetDescription() const;
    // Fills in the first "%m" (description), "%d" (details) and "%s" (trace), in this order.
    std::wstring Format(std::wstring_view pattern = L"%s %m %d") const;
    const char* what() const noexcept override { return m_what.c_str(); }

    void AddLocation(std::source_location where = std::source_location::current());

    // Publishes the description as the thread's COM error information and returns 0x80040000 | code.
    HRESULT ToHRESULT(const CLSID& classId = {}, const IID& interfaceId = {}) const noexcept;

private:
    ErrorCode m_code;
    std::wstring m_location;
    std::wstring m_details;
    std::wstring m_description;
    std::string m_what;
};

// Lets other components of the process throw errors that the core reports with their own code.
class __declspec(dllexport) IBaseExceptionAdapter {
public:
    virtual ~IBaseExceptionAdapter();
    virtual std::uint16_t GetErrorCode() const = 0;
    virtual std::wstring GetLocation() const = 0;
    virtual std::wstring GetDetails() const = 0;
};

// "CClass::Method (folder/File.cpp:12)"
std::wstring FormatLocation(std::source_location where = std::source_location::current());
// The same without the function.
std::wstring FormatSourceLine(std::source_location where);

std::wstring FormatComErrorReport(const com::Error& error);
