/*
 * Puts the display values of online parameters or method variables into a message. ExpandMessage
 * works from left to right and hands the key between each pair of braces to ValueOf, which takes
 * the parameter lock for that one key. The first key that can't be resolved throws, and the text
 * built so far is lost.
 */
#include "core/methods/builtins/MessageExpansion.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/methods/MethodExceptions.h"
#include "core/methods/MethodVariableVM.h"

#include <mutex>
#include <optional>

namespace {

std::wstring ValueOf(std::wstring_view key, std::span<const Param> ids, CParameters& parameters,
                     const CMethodVariableVM& variables)
{
    // Held until the display value has been read, because source points at the parameter itself
    // and is no copy.
    const std::scoped_lock lock(parameters.GetLock());
    const CParameterBase* source = nullptr;
    // A key that reads as a number is an index into ids and is never tried as a variable name:
    // "%{2}" with two ids leaves source null and throws.
    if (const std::optional<unsigned long> index = CConversions::try_ulong(key); !index)
        source = variables.GetVariable(key);
    else if (*index < ids.size())
        source = parameters.GetDataSet(DataSet::Online).GetParameter(ids[*index]);

    if (!source || source->GetKind() != ParameterKind::Primitive)
        throw invalid_message_exception();
    return source->GetDisplayValue();
}

} // namespace

std::wstring ExpandMessage(std::wstring_view message, std::span<const Param> ids, CParameters& parameters,
                           const CMethodVariableVM& variables)
{
    std::wstring result;
    for (;;) {
        const std::size_t open = message.find(L'{', message.find(L'%'));
        const std::size_t close = message.find(L'}', open);
        // A failed search passes npos on to the next, so this one test covers a missing percent
        // sign, opening brace or closing brace.
        if (close == message.npos)
            return result.append(message);

        // Of several percent signs before the brace, only the last starts the reference.
        result += message.substr(0, message.rfind(L'%', open));
        result += ValueOf(message.substr(open + 1, close - open - 1), ids, parameters, variables);
        // The search goes on behind the brace, so a percent sign inside an inserted value is not
        // expanded again.
        message.remove_prefix(close + 1);
    }
}
