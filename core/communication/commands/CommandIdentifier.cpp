/*
 * Only the command number and the transaction pass through the text form; presets are left out, so
 * a key that has some does not come back equal.
 */
#include "core/communication/commands/CommandIdentifier.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"

CommandIdentifier CommandIdentifier::FromXml(std::wstring_view text)
{
    const xml::Node element = CGlobals::GetXMLLoader().LoadFromString(text).Select(L"CommandIdentifier");
    return {CommandNumber{CConversions::to_byte(element.AttributeOr(L"commandNumber"))},
            CConversions::to_byte(element.AttributeOr(L"commandTransaction"))};
}

std::wstring CommandIdentifier::ToXml() const
{
    // Command 3 with transaction 1 gives commandNumber='3' commandTransaction='1', both in
    // decimal.
    return L"<CommandIdentifier commandNumber='" + std::to_wstring(ToNumber(command)) + L"' commandTransaction='" +
           std::to_wstring(transaction) + L"' />";
}
