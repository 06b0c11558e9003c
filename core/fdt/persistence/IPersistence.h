#pragma once

#include <string>

// An item of the DTM's data set. It is stored in the frame's project as one text.
class IPersistence {
public:
    virtual ~IPersistence() = default;

    virtual void ReadFromXML(const std::wstring& text) = 0;
    virtual std::wstring WriteToXML() const = 0;

    // Whether the item has changed since it was last read or its mark was taken.
    virtual bool IsModified() const = 0;
    // Takes the mark down and answers whether it was up, at one go: a change from then on marks the item anew.
    virtual bool TakeModified() = 0;
};
