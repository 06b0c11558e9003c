#pragma once

#include "platform/com/Variant.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

class CStreamWrapper;

// Named values that persist in a stream: their count, then each name and value in the order of the names.
class CRepository {
public:
    void Set(const std::wstring& name, com::Variant value);
    // Throws std::runtime_error for an unknown name.
    com::Variant Get(const std::wstring& name) const;
    // Nothing for an unknown name.
    std::optional<com::Variant> Find(const std::wstring& name) const;

    void Save(CStreamWrapper& stream) const;
    // Adds to the values that are there. A stream that cannot be read to the last value changes nothing.
    void Load(CStreamWrapper& stream);

    bool IsModified() const { return m_modified; }
    bool TakeModified() { return std::exchange(m_modified, false); }

private:
    std::map<std::wstring, com::Variant> m_values;
    bool m_modified = true;
};
