/*
 * Builds the message pages of the methods, mostly by composing a text and passing it up the chain
 * of constructors. The info page adds the message at a fixed height, and the pages derived from it
 * add their buttons after that. The two status pages get their text from free helpers, which run
 * before the base class is constructed, and take the OK button from the page they derive from. The
 * delay page stands apart: it measures its own text and can replace it while it is shown.
 */
#include "core/methods/builtins/MessagePages.h"

#include "common/ToNumber.h"
#include "core/communication/commands/CommandAssembler.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/devicemodel/parameters/VirtualMemory.h"
#include "core/infrastructure/LanguageSupport.h"

namespace {

constexpr int kMessageHeight = 100;

std::wstring ResponseStatusText(const CHARTCommand* command, std::uint8_t responseCode)
{
    const CHARTResponseCode* code = command ? command->FindResponseCode(responseCode) : nullptr;
    // The description is itself a key for the language texts, so it is looked up like the heading.
    return code ? LanguageText(L"DISPLAY_RESPONSE_STATUS") + L": " + LanguageText(code->description) : std::wstring();
}

std::wstring TransmitterStatusText(const CVirtualMemory& dataSet, Param variable, std::uint32_t status)
{
    std::wstring text = L"Transmitter variable " + std::to_wstring(ToNumber(variable)) + L" and response code " +
                        std::to_wstring(status) + L":\r\n";
    // The cast passes null on, so the test below covers both a lookup without a result and a
    // parameter that is no bit enumeration.
    const auto* bits = dynamic_cast<const CBitEnumParameter*>(dataSet.GetParameter(variable));
    if (!bits)
        return text + L"Failed to get description.\r\n";

    for (const CPossibleEnumValue& bit : bits->GetPossibleValues()) {
        // Any shared bit counts as a match. A status of 5 lists the labels of the values 1 and 4
        // but not of 2; a status of 0 leaves just the heading.
        if (bit.value & status)
            text.append(bit.label).append(L"\r\n");
    }
    return text;
}

std::wstring CountDownText(std::wstring_view message, unsigned seconds)
{
    return std::wstring(message) + L"\nDelay for " + std::to_wstring(seconds) + L" s";
}

} // namespace

CBuiltInInfo::CBuiltInInfo(std::wstring_view title, std::wstring_view message) : CBuiltInUIBase(title)
{
    AddMessage(message, kMessageHeight);
}

CBuiltInPutMessage::CBuiltInPutMessage(std::wstring_view title, std::wstring_view message)
    : CBuiltInInfo(title, message)
{
    AddButtons(Buttons::Ok);
}

CBuiltInAcknowledge::CBuiltInAcknowledge(std::wstring_view title, std::wstring_view message)
    : CBuiltInInfo(title, message)
{
    AddButtons(Buttons::OkCancel);
}

CBuiltInDisplayResponseStatus::CBuiltInDisplayResponseStatus(std::wstring_view title, const CCommandAssembler& commands,
                                                             CommandNumber command, std::uint8_t responseCode)
    : CBuiltInPutMessage(title, ResponseStatusText(commands.GetCommand(command), responseCode))
{}

CBuiltInDisplayXmtrStatus::CBuiltInDisplayXmtrStatus(std::wstring_view title, const CVirtualMemory& dataSet,
                                                     Param variable, std::uint32_t status)
    : CBuiltInPutMessage(title, TransmitterStatusText(dataSet, variable, status))
{}

CBuiltInDelay::CBuiltInDelay(std::wstring_view title, std::wstring_view message, unsigned seconds)
    : CBuiltInUIBase(title)
{
    // The count-down line is part of the measured text, so the height allows for it.
    const std::wstring text = CountDownText(message, seconds);
    AddMessage(text, HeightOf(text));
}

void CBuiltInDelay::Update(std::wstring_view message, unsigned secondsLeft)
{
    // The page stores neither message nor seconds, so the caller passes both each time and the
    // whole text is built anew.
    SetMessage(CountDownText(message, secondsLeft));
}
