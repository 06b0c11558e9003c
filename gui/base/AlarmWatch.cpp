/*
 * Counts the living watch objects of each DTM in one shared map. The destructor drops an entry
 * whose count reaches zero, so IsWatched needs to look only for the entry.
 */
#include "gui/base/AlarmWatch.h"

#include <map>

namespace {

com::Ptr<IUnknown> IdentityOf(IUnknown& object)
{
    // COM guarantees one pointer per object only for IUnknown, so different interfaces of a DTM
    // lead to the same key.
    return com::Ptr<IUnknown>(&object).Query<IUnknown>();
}

// The number of watching pages of each DTM that has any.
std::map<IUnknown*, int>& Watchers()
{
    static std::map<IUnknown*, int> watchers;
    return watchers;
}

} // namespace

CAlarmWatch::CAlarmWatch(IUnknown& dtm) : m_dtm(IdentityOf(dtm))
{
    ++Watchers()[m_dtm.Get()];
}

CAlarmWatch::~CAlarmWatch()
{
    if (const auto found = Watchers().find(m_dtm.Get()); found != Watchers().end() && --found->second == 0)
        Watchers().erase(found);
}

bool CAlarmWatch::IsWatched(IUnknown& dtm)
{
    return Watchers().contains(IdentityOf(dtm).Get());
}
