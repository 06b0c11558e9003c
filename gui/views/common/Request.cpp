/*
 * Builds the requests that a page sends, each a plain value holding a kind, a number and, where
 * needed, a transaction or a text. Building one sends nothing. The clock sequence puts the values
 * first and the write that carries them last.
 */
#include "gui/views/common/Request.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"

#include <windows.h>

Request Request::Set(Param parameter, std::wstring value)
{
    return {.kind = Kind::Set, .id = ToNumber(parameter), .value = std::move(value)};
}

Request Request::Set(Param parameter, int value)
{
    return Set(parameter, std::to_wstring(value));
}

Request Request::Read(Param parameter)
{
    return {Kind::Read, ToNumber(parameter)};
}

Request Request::Write(Param parameter)
{
    return {Kind::Write, ToNumber(parameter)};
}

Request Request::Run(CommandNumber command, int transaction)
{
    return {Kind::Run, ToNumber(command), transaction};
}

Request Request::RunWrite(CommandNumber command, int transaction)
{
    Request request = Run(command, transaction);
    request.writes = true;
    return request;
}

Request Request::ReadGroup(Group group)
{
    return {Kind::ReadGroup, ToNumber(group)};
}

Request Request::WriteGroup(Group group)
{
    return {Kind::WriteGroup, ToNumber(group)};
}

Request Request::ReadArray(BulkArray array)
{
    return {Kind::ReadArray, ToNumber(array)};
}

Request Request::WriteArray(BulkArray array, ByteSpan data)
{
    // The bytes travel as hex text in the value, which later becomes the data attribute of the
    // bulk request.
    return {.kind = Kind::WriteArray, .id = ToNumber(array), .value = CConversions::to_hex_string(data)};
}

bool Request::ChangesDevice() const
{
    // A Set doesn't count, as it touches only the data set, and a Run counts only with its
    // `writes` flag.
    return kind == Kind::Write || kind == Kind::WriteGroup || kind == Kind::WriteArray || (kind == Kind::Run && writes);
}

Requests SetClockRequests()
{
    // The clock's year counts from here: 2031 is set as 31.
    constexpr int kFirstYear = 2000;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {Request::Set(Param::ClockYear, now.wYear - kFirstYear),
            Request::Set(Param::ClockMonth, now.wMonth),
            Request::Set(Param::ClockDay, now.wDay),
            Request::Set(Param::ClockHour, now.wHour),
            Request::Set(Param::ClockMinute, now.wMinute),
            Request::WriteGroup(Group::Clock)};
}
