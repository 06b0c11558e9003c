/*
 * Puts two things on one page: a form of HART variables, which HartForm describes and CFormPage
 * runs, and below it a table of communication statistics that this class fills itself. The
 * constructor turns kStatistics into labels and files each value label in m_figures under its id;
 * ShowStatistics finds them by the same ids. Activating the page starts the form first and then
 * the timer for the statistics.
 */
#include "gui/views/configuration/HartInformationView.h"

#include "gui/views/common/CommunicationQuality.h"

using namespace layout;
using namespace std::chrono_literals;

namespace {

// The ids count up from 890 to 898 and serve both as window ids and as keys of m_figures. Add new
// ones at the end, as one put in between renumbers those after it.
enum : int {
    kQueued = 890,
    kReemissions,
    kTransactionTime,
    kQuality,
    kLargestQueue,
    kLostAlarmExchanges,
    kAlarmTransactionTime,
    kTimeOut,
    kAlarmTimeOut,
};

struct Figure {
    // The default marks an empty place: the row for quality gives one figure, so its second keeps
    // this id and the constructor skips it.
    int id = win::kNoId;
    std::wstring_view label = {};
};

struct StatisticsRow {
    std::wstring_view label;
    Figure figures[2];
};

// A.S. is the alarm service.
constexpr StatisticsRow kStatistics[] = {
    {L"Number Of Elements In Queue :", {{kQueued, L"Current:"}, {kLargestQueue, L"Max:"}}},
    {L"Number Of Reemission Since Start-Up : ", {{kReemissions, L"Data:"}, {kLostAlarmExchanges, L"A.S. : "}}},
    {L"Transaction Average Time [ms] :", {{kTransactionTime, L"Data:"}, {kAlarmTransactionTime, L"A.S.: "}}},
    {L"Transaction Time Out [ms]:", {{kTimeOut, L"Data:"}, {kAlarmTimeOut, L"A.S.: "}}},
    {L"Communication Quality [%]:", {{kQuality}}},
};

constexpr int kRowLabelWidth = 260;
constexpr int kFigureLabelWidth = 56;
// From the left edge of a row, the captions start at 260 and 440. Caption and value take 56 each,
// plus the gap between them, so a pair fits within the pitch.
constexpr int kFigurePitch = 180;
constexpr int kMessageWidth = 360;

// For texts in HART's packed ASCII, where four characters take three bytes: the 8 characters of a
// tag fill 6 bytes, the 16 of a descriptor 12 and the 32 of a message 24.
FormField Packed(Param parameter, int id, int iconId, std::wstring_view label, int length, std::wstring_view initial,
                 std::wstring_view tip, int width = 0)
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = FieldKind::Packed,
            .tip = tip,
            .initial = initial,
            .maxLength = length,
            .iconId = iconId,
            .width = width};
}

// One HART command carries the tag, the descriptor and the date, so the tag stands for all three.
Form HartForm()
{
    // The assembly number is read but has no write request, in keeping with its read-only field.
    // The height reserved for the statistics follows from the number of rows in kStatistics, so a
    // row added there gets its space without a change here.
    return {
        .header = {.title = L"HART INFORMATION", .back = ViewId::Information, .backTip = L"{REDIRECT_MAININFO}"},
        .ids = {.read = 713, .defaults = 649, .apply = 714, .status = 759},
        .read = {Request::Read(Param::Tag), Request::Read(Param::Message), Request::Read(Param::FinalAssemblyNumber)},
        .write = {Request::Write(Param::Tag), Request::Write(Param::Message)},
        .sections = {{L"HART Variables",
                      {{.parameter = Param::FinalAssemblyNumber,
                        .id = 648,
                        .label = L"Assembly Number:",
                        .kind = FieldKind::Text,
                        .tip = L"{HART_ASSEMBLY_NUMBER_HELP}",
                        .readOnly = true},
                       Packed(Param::Tag, 640, 797, L"Tag:", 8, L"Device_1", L"{tag_help}"),
                       Packed(Param::Descriptor, 639, 798, L"Descriptor:", 16, L"Device_modified",
                              L"{discriptor_help}"),
                       Packed(Param::Message, 638, 799, L"Message:", 32, L"FACTORY_DEFAULT_DATA_IS_LOADED",
                              L"{message_help}", kMessageWidth)}}},
        .ownHeight = GroupHeight(RowsHeight(std::size(kStatistics))),
        .firstReadDelay = 2s};
}

} // namespace

CHartInformationView::CHartInformationView(const ViewContext& context) : CFormPage(context, HartForm())
{
    const win::Rect inside = AddGroup(L"HART Communications Statistics :", OwnArea());
    for (int index = 0; const StatisticsRow& statistics : kStatistics) {
        const win::Rect row = Row(inside, index++);
        AddLabel(statistics.label, {row.x, row.y, kRowLabelWidth, row.height}, SS_CENTERIMAGE);
        for (int x = row.x + kRowLabelWidth; const Figure& figure : statistics.figures) {
            if (figure.id == win::kNoId)
                continue;
            const win::Rect caption{x, row.y, kFigureLabelWidth, row.height};
            AddLabel(figure.label, caption, SS_CENTERIMAGE);
            // The placeholder stands until ShowStatistics first runs. Each id that it looks up
            // must get its label here.
            m_figures[figure.id] =
                &AddLabel(L"XX", RightOf(caption, kFigureLabelWidth), SS_CENTERIMAGE | SS_RIGHT, figure.id);
            x += kFigurePitch;
        }
    }
}

void CHartInformationView::OnActivate()
{
    // This override takes the place of the form's own activation, which therefore has to be
    // called.
    CFormPage::OnActivate();
    m_statistics.Start(3s);
}

// The DTM takes its tag from the core, and the frame shows and saves it: the core must not keep texts that were
// refused.
Requests CHartInformationView::ReadBackAfterFailedApply() const
{
    // Reading the tag brings back the descriptor too. The assembly number is left out because
    // Apply doesn't write it.
    return {Request::Read(Param::Tag), Request::Read(Param::Message)};
}

void CHartInformationView::ShowStatistics()
{
    // Shared within the control rather than kept in the page, so the largest queue seen isn't lost
    // with the page.
    auto& quality = Context().shared.Get<CommunicationQualityState>();
    const auto now = CommunicationQualityState::Statistics::Read(*this);
    // Must come before the table below, which takes the largest queue and the score from the
    // updated state.
    quality.Update(now, CommunicationQualityState::Counts::Bounded);

    const std::pair<int, int> figures[] = {
        {kQueued, now.queued},
        {kLargestQueue, quality.largestQueue},
        {kReemissions, now.reemissions},
        {kLostAlarmExchanges, now.lostAlarmExchanges},
        {kTransactionTime, now.transactionTime},
        {kAlarmTransactionTime, now.alarmTransactionTime},
        {kTimeOut, GetNumberItem(L"Time_out_Data")},
        {kAlarmTimeOut, GetNumberItem(L"Time_out_AS")},
        {kQuality, quality.score},
    };
    // The pairs are matched by id, so their order doesn't matter, but at() throws for an id that
    // has no label.
    for (const auto& [id, value] : figures)
        m_figures.at(id)->SetText(std::to_wstring(value));
}
