#pragma once

#include "core/fdt/persistence/IPersistence.h"

#include <mutex>
#include <string>

// A persistable text, such as the device tag. Any thread may use it.
class CStringObject final : public IPersistence {
public:
    std::wstring GetString() const;
    void SetString(const std::wstring& text);

    // Takes a bare text, or the content of the element StringObject of a document. The bare form is written, unless
    // it would be read as another text.
    void ReadFromXML(const std::wstring& text) override;
    std::wstring WriteToXML() const override;
    bool IsModified() const override;
    bool TakeModified() override;

private:
    mutable std::mutex m_mutex;
    std::wstring m_text;
    bool m_modified = true;
};
