#pragma once

#include <string>

// An item of the DTM's data set. It is stored in the frame's project as one text.
class IPersistence {
public:
    virtual ~IPersistence() = default;

    virtual void ReadFromXML(const std::wstring& text) = 0;
    virtual std::wstring WriteToXML() const = 0;

    // Whether the item has changed since it was last read or cleared.
    virtual bool IsModified() const = 0;
    virtual void ClearModified() = 0;
};
