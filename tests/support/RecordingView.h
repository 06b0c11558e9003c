#pragma once

#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"

#include <functional>
#include <string>
#include <vector>

// Stands in for a view of the DTM, and records what the core tells it.
class RecordingView : public com::Object<IDtmActiveXControl, IUpdateUI> {
public:
    struct Update {
        long code;
        std::wstring text;

        bool operator==(const Update&) const = default;
        friend void PrintTo(const Update& update, std::ostream* out)
        {
            *out << update.code << ": " << std::string(update.text.begin(), update.text.end());
        }
    };

    std::vector<Update> updates;
    // Runs inside each notification, after it is recorded.
    std::function<void(const Update&)> onUpdate;

    STDMETHODIMP Init(BSTR, BSTR, IDtm*, VARIANT_BOOL*) override { return E_UNEXPECTED; }
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL*) override { return E_UNEXPECTED; }

    STDMETHODIMP UpdateUI(long code, VARIANT value) override
    {
        return com::Guard([&] {
            const Update update{code, com::Variant(value).ToText()};
            updates.push_back(update);
            if (onUpdate)
                onUpdate(update);
        });
    }
};
