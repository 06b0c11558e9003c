#pragma once

#include "common/BulkData.h"
#include "common/DataSet.h"
#include "common/ToNumber.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tools/frame/Bench.h"
#include "tools/soak/Run.h"

#include <optional>
#include <set>
#include <string>

namespace soak {

// Stands in for a view: hears how a request ends, and which values it announces.
class ViewStandIn : public com::Object<IDtmActiveXControl, IUpdateUI> {
public:
    std::optional<bool> succeeded;
    std::set<long> changed;

    STDMETHODIMP Init(BSTR, BSTR, IDtm*, VARIANT_BOOL*) override { return E_UNEXPECTED; }
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL*) override { return E_UNEXPECTED; }
    STDMETHODIMP UpdateUI(long number, VARIANT value) override
    {
        const UpdateCode code{number};
        if (code == UpdateCode::RequestDone || code == UpdateCode::RequestFailed || code == UpdateCode::RequestNotSent)
            succeeded = code == UpdateCode::RequestDone;
        else if (code == UpdateCode::ParameterChanged)
            changed.insert(_wtol(com::Variant(value).ToText().c_str()));
        return S_OK;
    }
};

// Asks the online data set for a request as a view does, and waits for its end. True when the DTM reports success.
inline bool RunTracked(frame::Bench& bench, Run& run, ViewStandIn& view, const std::wstring& request)
{
    view.succeeded.reset();
    view.changed.clear();
    if (!bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Online), ToNumber(ViewCommand::Tracked),
                       L"1;" + request))
        return false;
    bench.Settle();
    run.Require(view.succeeded.has_value(), "the request has ended without a result");
    return *view.succeeded;
}

inline std::wstring ViewRequestText(ViewCommand command, const std::wstring& text)
{
    return std::to_wstring(ToNumber(command)) + L";" + text;
}

inline std::wstring BulkRequestText(BulkFrame frame, int dataId, const std::wstring& data = {})
{
    return L"<BulkUpDownLoadRequest frameId='" + std::to_wstring(ToNumber(frame)) + L"' dataId='" +
           std::to_wstring(dataId) + L"' data='" + data + L"'/>";
}

} // namespace soak
