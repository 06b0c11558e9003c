/*
 * Logs the exception that is being handled, and for callers that answer with an HRESULT converts
 * it too. Both public functions must be called inside a catch block, because they rethrow the
 * current exception to learn its type, and both keep any further exception from getting out.
 */
#include "core/infrastructure/Guard.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Logger.h"
#include "platform/com/Error.h"
#include "platform/system/Encoding.h"

namespace {

struct Entry {
    std::wstring location;
    std::wstring text1;
    std::wstring text2;
};

Entry Describe(const CBaseException& error)
{
    return {error.GetLocation(), error.GetDescription(), error.GetDetails()};
}

Entry DescribeCurrent(const std::wstring& handler)
{
    try {
        throw;
    } catch (const CBaseException& error) {
        // The error brings its own trace, so the place of the handler is not used.
        return Describe(error);
    } catch (const com::Error& error) {
        return {handler, L"COM exception", FormatComErrorReport(error)};
    } catch (const std::wstring& text) {
        return {handler, text, {}};
    } catch (const std::exception& error) {
        return {handler, L"C++ Exception", sys::FromAnsi(error.what())};
    } catch (const IBaseExceptionAdapter& adapter) {
        return {adapter.GetLocation(),
                L"IBaseExceptionAdapter Exception, ErrorCode=" + std::to_wstring(adapter.GetErrorCode()),
                adapter.GetDetails()};
    } catch (...) {
        return {handler, L"Unhandled Exception", {}};
    }
}

void LogError(std::wstring_view context, const Entry& entry)
{
    CGlobals::GetLogger().Log(LogLevel::Error, context, entry.location, entry.text1, entry.text2);
}

} // namespace

void LogCurrentException(std::wstring_view context, std::source_location where) noexcept
try {
    LogError(context, DescribeCurrent(FormatSourceLine(where)));
} catch (...) {
    return; // no memory left for the entry
}

HRESULT ReportCurrentException(std::wstring_view context, std::source_location where) noexcept
try {
    // Puts the handler on top of the trace first, so the log entry shows it as well.
    const CBaseException error = CBaseException::FromCurrent(where);
    LogError(context, Describe(error));
    return error.ToHRESULT();
} catch (...) {
    // Reached when converting or logging the error has itself thrown.
    return E_OUTOFMEMORY;
}
