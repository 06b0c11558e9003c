/*
 * Builds the core's exception from a code or a free description, converts whatever else was caught
 * into it, and turns it into text or an HRESULT. FromCurrent is the way in for foreign exceptions.
 * GetDescription picks the text that Format and ToHRESULT pass on, and AddLocation extends the
 * trace as the error travels outwards. The constructors fill what() from the built-in texts, so
 * creating an error does not need the language support.
 */
#include "core/infrastructure/BaseException.h"

#include "common/StringUtilities.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/com/Error.h"
#include "platform/system/Encoding.h"

#include <objbase.h>

#include <memory>

namespace {

// "CClass::Method" out of "static R CClass::Method(int)::<lambda()>". Template arguments may hold anything.
std::string_view QualifiedName(std::string_view signature)
{
    constexpr std::string_view kOperator = "operator";
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        // The operator test comes before the others, so that the signs in a name such as operator<
        // or operator( ) do not count as brackets or as the parameter list. The search for '('
        // skips one character after the keyword: in "bool C::operator()(int)" it passes the first
        // '(' and ends at the second, which gives "C::operator()".
        if (depth == 0 && signature.substr(i).starts_with(kOperator))
            return signature.substr(start, signature.find('(', i + kOperator.size() + 1) - start);
        if (depth == 0 && c == '(')
            return signature.substr(start, i - start);
        // A space outside template arguments ends a specifier or the return type, so the name
        // starts after the last one seen. The space in "std::map<int, long> C::Find(" between the
        // angle brackets is at depth 1 and is passed over.
        if (depth == 0 && c == ' ')
            start = i + 1;
        depth += (c == '<') - (c == '>');
    }
    return signature;
}

// Empty for a class that is not registered.
std::wstring ProgIdOf(const CLSID& classId)
{
    LPOLESTR progId = nullptr;
    if (FAILED(ProgIDFromCLSID(classId, &progId)))
        return {};
    // The string is copied into the result before the temporary owner frees the COM memory at the
    // end of the statement.
    return std::unique_ptr<OLECHAR, decltype(&CoTaskMemFree)>(progId, CoTaskMemFree).get();
}

} // namespace

CBaseException::CBaseException(ErrorCode code, std::wstring_view details, std::source_location where)
    : m_code(code), m_location(FormatLocation(where)), m_details(details),
      m_what(sys::ToAnsi(GetDefaultErrorText(code)) + ": " + sys::ToAnsi(details))
{}

CBaseException::CBaseException(std::wstring_view description, std::wstring_view details, std::source_location where)
    : CBaseException(ErrorCode::NotSpecified, details, where)
{
    // The delegated constructor has already built a text for NotSpecified, which the description
    // replaces here. Only errors with that code carry their own description.
    m_description = description;
    m_what = sys::ToAnsi(description);
}

CBaseException CBaseException::FromCurrent(std::source_location where)
{
    try {
        // Rethrowing gives the handlers below the type of the current exception. Outside a catch
        // block this would end the process through std::terminate. CBaseException must be caught
        // ahead of std::exception, its base class, or its code and trace would be lost.
        throw;
    } catch (const CBaseException& caught) {
        CBaseException error = caught;
        error.AddLocation(where);
        return error;
    } catch (const com::Error& error) {
        return CBaseException(ErrorCode::ComException, FormatComErrorReport(error), where);
    } catch (const std::wstring& text) {
        return CBaseException(text, {}, where);
    } catch (const std::exception& error) {
        return CBaseException(ErrorCode::StandardException, sys::FromAnsi(error.what()), where);
    } catch (const IBaseExceptionAdapter& adapter) {
        CBaseException error(static_cast<ErrorCode>(adapter.GetErrorCode()), adapter.GetDetails(), where);
        error.m_location += L'\n';
        return error;
    } catch (...) {
        return CBaseException(ErrorCode::UnknownError, {}, where);
    }
}

std::wstring CBaseException::GetDescription() const
{
    if (m_code == ErrorCode::NotSpecified)
        return m_description;
    // The language is asked at each call, so the same error can read differently after a change of
    // language. A key without a text falls back to the built-in one.
    const CLanguageSupport& language = CGlobals::GetLanguageSupport();
    const std::wstring key = CLanguageSupport::GetErrorTextKey(m_code);
    return language.HasText(key) ? language.GetText(key) : std::wstring(GetDefaultErrorText(m_code));
}

std::wstring CBaseException::Format(std::wstring_view pattern) const
{
    std::wstring text = CStringUtilities::Replace(pattern, L"%m", GetDescription());
    text = CStringUtilities::Replace(text, L"%d", m_details);
    return CStringUtilities::Replace(text, L"%s", m_location);
}

void CBaseException::AddLocation(std::source_location where)
{
    m_location = FormatLocation(where) + L'\n' + m_location;
}

HRESULT CBaseException::ToHRESULT(const CLSID& classId, const IID& interfaceId) const noexcept
{
    // The code is combined without a mask, so it must fit into the lower 16 bits: 5 gives
    // 0x80040005.
    const HRESULT result = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<unsigned>(m_code));
    try {
        return com::ReportError(result, GetDescription(), ProgIdOf(classId), interfaceId);
    } catch (const std::bad_alloc&) {
        // The caller still gets the right code, only without the error information.
        return result;
    }
}

IBaseExceptionAdapter::~IBaseExceptionAdapter() = default;

std::wstring FormatLocation(std::source_location where)
{
    return sys::FromUtf8(QualifiedName(where.function_name())) + FormatSourceLine(where);
}

std::wstring FormatSourceLine(std::source_location where)
{
    return L" (" + sys::FromUtf8(where.file_name()) + L':' + std::to_wstring(where.line()) + L')';
}

std::wstring FormatComErrorReport(const com::Error& error)
{
    return L"Report:\nDescription: " + error.Description() + L"\nError Message: " + error.Message() + L"\nSource: " +
           error.Source() + L'\n';
}
