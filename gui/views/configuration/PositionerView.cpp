/*
 * Builds a form for the travel ends and the characteristic, and decides which of its fields count
 * at the moment. The thresholds depend on the mode entered for their end, the characteristic on
 * the service mode held in the shared device state. The form's fixed requests cover the ends; the
 * overrides of ReadRequests() and WriteRequests() add the service mode and the characteristic when
 * the device state calls for it. MayChangeCharacteristic() is the single test behind the note, the
 * field's enabling, the dropping of an entry and the write.
 */
#include "gui/views/configuration/PositionerView.h"

#include "common/ToNumber.h"
#include "gui/views/common/DeviceFacts.h"

#include <algorithm>

namespace {

constexpr int kStatusId = 760;
constexpr int kInServiceNoteId = 948;
// This code breaks the run of the list, whose first four entries have the codes 0 to 3, so an
// entry's place can't stand in for its code.
constexpr int kCustomCurve = 240;

// In doubles 64.1 - 63.6 comes out slightly below 0.5, and a plain comparison with 0.5 would
// refuse that valid pair.
constexpr double kLeastGap = 0.5 - 1e-9; // percent, less the error of a subtraction

// The values 0, 1 and 2 follow the order of the entries in Mode(), and IsFieldEnabled() compares
// the two, so both must change together.
enum class TravelControl { Free, CutOff, Limited };

// A threshold counts only while its end is in its mode.
struct ThresholdPair {
    TravelControl mode;
    Param low;
    Param high;
};

constexpr ThresholdPair kPairs[] = {{TravelControl::CutOff, Param::CutOffLow, Param::CutOffHigh},
                                    {TravelControl::Limited, Param::LimitLow, Param::LimitHigh}};

// Gives null for a parameter that is no threshold, such as the characteristic, and the callers
// branch on that. The pointer leads into a constant table and stays valid.
const ThresholdPair* PairOf(Param parameter)
{
    const auto* found = std::ranges::find_if(
        kPairs, [&](const ThresholdPair& pair) { return pair.low == parameter || pair.high == parameter; });
    return found != std::end(kPairs) ? found : nullptr;
}

// Transaction 0 of these commands is for the low end, 1 for the high end.
Requests ForBothEnds(std::initializer_list<CommandNumber> commands, Request (*run)(CommandNumber, int) = Request::Run)
{
    Requests requests;
    // The low end comes before the high end within each command, and the commands keep their
    // order: three commands give six requests, with the travel control of both ends ahead of the
    // cut-offs and limits.
    for (const CommandNumber command : commands) {
        requests.push_back(run(command, 0));
        requests.push_back(run(command, 1));
    }
    return requests;
}

Requests FormReads()
{
    using enum CommandNumber;
    Requests requests = ForBothEnds({ReadTravelControl, ReadCutOff, ReadLimit});
    requests.push_back(Request::Read(Param::TransferFunction));
    return requests;
}

FormField Mode(Param parameter, int id, std::wstring_view label, std::wstring_view tip)
{
    return ListField(parameter, id, label, tip, L"1", {L"Free", L"Cut off", L"Limited"});
}

FormField Threshold(Param parameter, int id, int iconId, std::wstring_view label, std::wstring_view initial,
                    std::wstring_view tip, std::wstring_view note = {})
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .tip = tip,
            .initial = initial,
            .unit = L"%",
            .maxLength = 6,
            .note = note,
            .iconId = iconId};
}

std::vector<FormSection> Sections()
{
    return {
        {L"Travel Control",
         {Mode(Param::TravelControlLow, 586, L"Low:", L"{L_TRAVEL_CONTROL_HELP}"),
          Mode(Param::TravelControlHigh, 587, L"High:", L"{H_TRAVEL_CONTROL_HELP}")}},
        {L"Cut Off",
         {Threshold(Param::CutOffLow, 222, 808, L"Low:", L"0.5", L"{L_CUTOFF_HELP}",
                    L"When the setpoint signal reaches or drops below this value, the positioner drives the valve to "
                    L"its close position:"),
          Threshold(Param::CutOffHigh, 539, 809, L"High:", L"99.5", L"{H_CUTOFF_HELP}",
                    L"When the setpoint signal reaches or exceeds this value, the positioner drives the valve to its "
                    L"open position:")}},
        {.title = L"Limited",
         .fields = {Threshold(Param::LimitLow, 540, 810, L"Low:", L"0.0", L"{L_LIMITED_HELP}"),
                    Threshold(Param::LimitHigh, 541, 811, L"High:", L"100.0", L"{H_LIMITED_HELP}")},
         .note = L"The maximum and minimum travel, in percent, of the valve closure member. Travel is restricted to "
                 L"the range set between these two limits."},
        {L"Characteristics",
         {{.parameter = Param::TransferFunction,
           .id = 673,
           .label = L"Character:",
           .kind = FieldKind::List,
           .tip = L"{CHARACTER_HELP}",
           .initial = L"0",
           .entries = {L"Linear", L"Equal %", L"Quick opening", L"Square root", L"Custom curve"},
           .codes = {0, 1, 2, 3, kCustomCurve},
           .note = L"Note: Put the Service Status to \"Out of Service\" to change the character selection.",
           .noteId = kInServiceNoteId}}},
    };
}

} // namespace

// The fixed write list leaves out the characteristic on purpose: WriteRequests() adds it when the
// service mode permits. Adding it here would send it in service as well.
CPositionerView::CPositionerView(const ViewContext& context)
    : CFormPage(context,
                {.header = {.title = L"POSITIONER", .back = ViewId::Custom, .backTip = L"{REDIRECT_MAINCUSTOM}"},
                 .ids = {.read = 584, .defaults = 583, .apply = 582, .status = kStatusId},
                 .read = FormReads(),
                 .write = ForBothEnds(
                     {CommandNumber::WriteTravelControl, CommandNumber::WriteCutOff, CommandNumber::WriteLimit},
                     Request::RunWrite),
                 .sections = Sections()})
{}

void CPositionerView::OnActivate()
{
    ShowServiceNote();
    CFormPage::OnActivate();
}

// A service mode that the page has read along is that of the positioner that answers.
void CPositionerView::OnValuesRead()
{
    // While the mode is unknown, ReadRequests() has asked for it, and it is noted here before the
    // service note is shown, because the note goes by the device state.
    if (!Device().inServiceKnown)
        NoteDeviceFact(*this, Param::ServiceMode);
    ShowServiceNote();
}

// Another control may read the service mode meanwhile, which the shell has noted already: a characteristic chosen
// out of service would not be written now.
void CPositionerView::OnParameter(Param parameter)
{
    // The form takes in the parameter first; what follows concerns just those that tell the
    // service mode.
    CFormPage::OnParameter(parameter);
    if (!TellsServiceMode(parameter))
        return;
    ShowServiceNote();
    // Out of service, the user's choice is kept; in service or with the mode unknown it is
    // dropped, and the state is shown afterwards so that it reflects the dropped entry.
    if (!MayChangeCharacteristic())
        DropEntry(Param::TransferFunction);
    ShowState();
}

// A new characteristic would make the valve jump, so it is never written in service. After a new line or a move the
// service mode that the page knew was the last positioner's: until it knows that of the one that answers, it takes it
// for in service.
bool CPositionerView::MayChangeCharacteristic() const
{
    return Device().inServiceKnown && !Device().inService;
}

void CPositionerView::ShowServiceNote()
{
    // The form makes this note from the noteId in Sections(), so that id must stay there for the
    // lookup to find a window.
    win::Window::From(GetDlgItem(Handle(), kInServiceNoteId))->Show(!MayChangeCharacteristic());
}

// Goes by the mode as entered, even before it is applied. With Cut off chosen for the low end, the
// low cut-off is enabled and the low limit isn't, whatever the high end is set to. A mode without
// a number equals neither, which disables both thresholds of that end.
bool CPositionerView::IsFieldEnabled(Param parameter) const
{
    if (const ThresholdPair* pair = PairOf(parameter)) {
        const Param mode = parameter == pair->low ? Param::TravelControlLow : Param::TravelControlHigh;
        return EnteredNumber(mode) == ToNumber(pair->mode);
    }
    return parameter != Param::TransferFunction || MayChangeCharacteristic();
}

std::optional<std::wstring> CPositionerView::FindFieldError(Param parameter) const
{
    if (const ThresholdPair* pair = PairOf(parameter)) {
        const std::optional<double> low = EnteredNumber(pair->low);
        const std::optional<double> high = EnteredNumber(pair->high);
        if (low && high && *high - *low < kLeastGap)
            return Translate(L"{Invalid}");
    }
    return {};
}

Requests CPositionerView::ReadRequests() const
{
    Requests requests = CFormPage::ReadRequests();
    // Asked for only while unknown; OnValuesRead() then takes up the answer.
    if (!Device().inServiceKnown)
        requests.push_back(Request::Read(Param::ServiceMode));
    return requests;
}

Requests CPositionerView::WriteRequests() const
{
    Requests requests = CFormPage::WriteRequests();
    // The permission is tested when the list is made, and the characteristic goes after the
    // requests for the ends.
    if (MayChangeCharacteristic())
        requests.push_back(Request::Write(Param::TransferFunction));
    return requests;
}
