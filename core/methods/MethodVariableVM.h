#pragma once

#include "core/devicemodel/parameters/VirtualMemory.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

// The local variables of one run of a method: parameters in a memory of their own, which go by their names.
// Only the method's thread uses them.
class CMethodVariableVM {
public:
    // Null when the name or the id is taken: the memory would replace, and delete, the variable of that id while its
    // name and the body's pointer still lead to it. The name is not copied; the id need not differ from those of the
    // device.
    template <class Parameter, class... Arguments>
    Parameter* AddVariable(std::wstring_view name, Param id, Arguments&&... arguments)
    {
        if (m_ids.contains(name) || std::ranges::any_of(m_ids, [id](const auto& entry) { return entry.second == id; }))
            return nullptr;
        Parameter& variable = m_memory.Create<Parameter>(name, id, std::forward<Arguments>(arguments)...);
        m_ids.emplace(name, id);
        return &variable;
    }

    // Null, and a log entry, for an unknown name. The last two throw for another sort of variable.
    CParameterBase* GetVariable(std::wstring_view name) const;
    CPrimitiveParameter* GetPrimitiveVariable(std::wstring_view name) const;
    CPrimitiveParameter* GetNumericVariable(std::wstring_view name) const;

private:
    std::optional<Param> FindId(std::wstring_view name) const;

    CVirtualMemory m_memory{L"MethodLocalVariables"};
    std::map<std::wstring_view, Param> m_ids;
};
