#pragma once

#include "platform/com/Ptr.h"

// A page that shows the alarms of a DTM, for as long as it lives. The core polls the alarms for the DTM as a whole,
// and several controls may be open on one DTM: a page that is left, or a control that closes, may stop the polling
// only when no page of any control still watches. The user interface runs on one thread, and needs no lock for it.
class CAlarmWatch {
public:
    explicit CAlarmWatch(IUnknown& dtm);
    CAlarmWatch(const CAlarmWatch&) = delete;
    CAlarmWatch& operator=(const CAlarmWatch&) = delete;
    ~CAlarmWatch();

    // Whether any page watches the alarms of this DTM.
    static bool IsWatched(IUnknown& dtm);

private:
    const com::Ptr<IUnknown> m_dtm; // its identity, which also keeps another DTM from taking its address
};
