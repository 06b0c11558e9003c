#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

// The frame's interfaces, each valid in the caller's apartment only, and null when the frame did not hand it over.
class IFdtInterfaceAccess {
public:
    virtual ~IFdtInterfaceAccess() = default;

    virtual com::Ptr<IFdtCommunication> GetFdtCommunication() const = 0;
    virtual com::Ptr<IFdtContainer> GetFrameInterface() const = 0;
    virtual com::Ptr<IDtmEvents> GetDtmEvents() const = 0;
    virtual com::Ptr<IDtmEvents2> GetDtmEvents2() const = 0;
    virtual com::Ptr<IDtmScanEvents> GetScanResultEvents() const = 0;
    virtual com::Ptr<IDtmAuditTrailEvents> GetDtmAuditTrailEvents() const = 0;
};
