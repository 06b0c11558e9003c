#pragma once

#include "common/CommandNumber.h"
#include "common/Param.h"
#include "core/methods/builtins/BuiltInUIBase.h"

#include <cstdint>
#include <string_view>

class CCommandAssembler;
class CVirtualMemory;

// The pages that only tell something. Their messages are shown as they are given.

// Has no buttons.
class CBuiltInInfo : public CBuiltInUIBase {
public:
    CBuiltInInfo(std::wstring_view title, std::wstring_view message);
};

class CBuiltInPutMessage : public CBuiltInInfo {
public:
    CBuiltInPutMessage(std::wstring_view title, std::wstring_view message);
};

// The one that can be cancelled.
class CBuiltInAcknowledge final : public CBuiltInInfo {
public:
    CBuiltInAcknowledge(std::wstring_view title, std::wstring_view message);
};

// What a response code of a command means; empty when the command table doesn't say.
class CBuiltInDisplayResponseStatus final : public CBuiltInPutMessage {
public:
    CBuiltInDisplayResponseStatus(std::wstring_view title, const CCommandAssembler& commands, CommandNumber command,
                                  std::uint8_t responseCode);
};

// The bits that are set in a status, by the labels that a bit enumeration has for them.
class CBuiltInDisplayXmtrStatus final : public CBuiltInPutMessage {
public:
    CBuiltInDisplayXmtrStatus(std::wstring_view title, const CVirtualMemory& dataSet, Param variable,
                              std::uint32_t status);
};

// A message above a count-down.
class CBuiltInDelay final : public CBuiltInUIBase {
public:
    CBuiltInDelay(std::wstring_view title, std::wstring_view message, unsigned seconds);

    void Update(std::wstring_view message, unsigned secondsLeft);
};
