#include "core/fdt/documents/SchemaVersion.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/infrastructure/Guard.h"

SchemaVersion SchemaVersion::Parse(const std::wstring& text)
{
    return Guard(SchemaVersion{}, [&] {
        if (!CStringUtilities::Contains(text, L"."))
            throw CBaseException(ErrorCode::SchemaVersionError);
        const std::wstring digits = CStringUtilities::AfterLastOf(text, L".");
        const auto digit = [&](std::size_t i) -> long {
            return i < digits.size() && digits[i] >= L'0' && digits[i] <= L'9' ? digits[i] - L'0' : 0;
        };
        return SchemaVersion{CConversions::to_long(CStringUtilities::BeforeFirstOf(text, L".")), digit(0), digit(1),
                             digit(2)};
    });
}
