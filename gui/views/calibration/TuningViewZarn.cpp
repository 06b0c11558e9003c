/*
 * Describes a form with two times and a gain choice as plain data and hands it to CFormPage. The
 * one behaviour of its own comes at writing, when single writes are posted ahead of the group
 * writes.
 */
#include "gui/views/calibration/TuningViewZarn.h"

namespace {

FormField Time(Param parameter, int id, std::wstring_view label, int iconId)
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .initial = L"0.0",
            .unit = L"s",
            .maxLength = 6,
            .iconId = iconId};
}

// The gain's entries, codes and option ids belong together by position: the initial 1503 is the
// fourth code, so it goes with level D and id 798. A change to one list must be made in all three.
Form TuningForm()
{
    // The positioner takes the seven lowest values of this pulse length as gain levels.
    const FormField gain{.parameter = Param::MinPulse1Up,
                         .id = win::kNoId,
                         .label = L"Controller gain:",
                         .kind = FieldKind::Options,
                         .initial = L"1503",
                         .entries = {L"A", L"B", L"C", L"D", L"E", L"F", L"G"},
                         .codes = {1500, 1501, 1502, 1503, 1504, 1505, 1506},
                         .optionIds = {884, 799, 885, 798, 886, 970, 501}};

    return {.header = {.title = L"TUNING", .back = ViewId::Custom, .backTip = L"{REDIRECT_MAINCUSTOM}"},
            .ids = {.read = 697, .defaults = 710, .apply = 698, .status = 760},
            .read = {Request::ReadGroup(Group::Tuning), Request::ReadGroup(Group::Pid)},
            .write = {Request::WriteGroup(Group::Tuning), Request::WriteGroup(Group::Pid)},
            .sections = {{L"Settings",
                          {Time(Param::ClosingTime, 689, L"Closing time:", 768),
                           Time(Param::OpeningTime, 690, L"{opening_times_Label}", 769), gain}}}};
}

} // namespace

CTuningViewZarn::CTuningViewZarn(const ViewContext& context) : CFormPage(context, TuningForm()) {}

// No HART command carries these three on their own, so only the writes of the groups are waited for.
Requests CTuningViewZarn::WriteRequests() const
{
    // Although const, this method posts requests each time it is called, so it must not be used
    // merely to look at the list.
    Post(Request::Write(Param::ClosingTime));
    Post(Request::Write(Param::OpeningTime));
    // The gain is posted only if the form has a number for it; the two times are posted without
    // that test.
    if (EnteredNumber(Param::MinPulse1Up))
        Post(Request::Write(Param::MinPulse1Up));
    return CFormPage::WriteRequests();
}
