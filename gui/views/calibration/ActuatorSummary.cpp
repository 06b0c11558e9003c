/*
 * Shows the actuator's settings on a page as rows of a name and a text. The constructor lays out
 * the labels once and keeps pointers to those that change. Show then fills them from the page's
 * parameters but starts no read, so it has to be called again after each one.
 */
#include "gui/views/calibration/ActuatorSummary.h"

#include "common/Conversions.h"

#include <array>

using namespace layout;

namespace {

enum ControlId { kStrokeId = 851, kStrokeUnitId = 852, kStrokeLabelId = 931 };

constexpr int kNameWidth = 96;
constexpr int kStrokeWidth = 40;
constexpr std::wstring_view kUnknown = L"Conf. Err.";

struct Choice {
    Param parameter;
    int id;
    std::wstring_view label;
    std::array<std::wstring_view, 4> entries;
};

// Show pairs entry i with label i, so this order serves both the layout and the values. The
// choices fill rows 0 to 3 and the stroke takes row kRows - 1 = 4: a fifth choice needs a larger
// kRows.
constexpr Choice kChoices[] = {
    {Param::ActuatorFunction, 847, L"Function:", {L"Double Acting", L"Single Acting"}},
    {Param::ActuatorDirection, 848, L"Direction:", {L"Air To Open", L"Air To Close"}},
    {Param::ActuatorType, 849, L"Type:", {L"Rotating", L"Linear"}},
    {Param::ActuatorSize, 850, L"Size:", {L"Small", L"Medium", L"Large", L"Very Large"}},
};

std::wstring_view OrUnknown(std::wstring_view text)
{
    return text.empty() ? kUnknown : text;
}

} // namespace

CActuatorSummary::CActuatorSummary(CPage& page, const win::Rect& area) : m_page(page)
{
    RowPlaces places;
    for (int row = 0; const Choice& choice : kChoices) {
        places = SplitRow(Row(area, row++), kNameWidth, kLabelWidth);
        page.AddLabel(choice.label, places.label, SS_CENTERIMAGE);
        m_choices.push_back(&page.AddLabel({}, places.input, SS_CENTERIMAGE, choice.id));
    }
    places = SplitRow(Row(area, kRows - 1), kNameWidth, kStrokeWidth);
    m_strokeLabel = &page.AddLabel(L"Stroke Length:", places.label, SS_CENTERIMAGE, kStrokeLabelId);
    m_stroke = &page.AddLabel({}, places.input, SS_CENTERIMAGE | SS_RIGHT, kStrokeId); // beside its unit
    m_strokeUnit = &page.AddLabel({}, places.rest, SS_CENTERIMAGE, kStrokeUnitId);
}

void CActuatorSummary::Show()
{
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const auto& entries = kChoices[i].entries;
        // A negative number wraps to a huge one, so the one comparison below rejects it too. For
        // the function, 2 meets an empty entry and 7 none at all: both show kUnknown.
        const auto value = static_cast<std::size_t>(m_page.IntegerOf(kChoices[i].parameter));
        m_choices[i]->SetText(value < entries.size() ? OrUnknown(entries[value]) : kUnknown);
    }

    // The length is held in tenths: 250 is shown as 25.0.
    m_stroke->SetText(CConversions::to_string(m_page.NumberOf(Param::StrokeLength) / 10, 1));
    m_strokeUnit->SetText(OrUnknown(UnitText(static_cast<StrokeUnit>(m_page.IntegerOf(Param::StrokeLengthUnit)))));
    // Only the rotating type hides the stroke; an unknown type leaves it in view.
    for (win::Label* label : {m_strokeLabel, m_stroke, m_strokeUnit})
        label->Show(m_page.IntegerOf(Param::ActuatorType) != ToNumber(ActuatorMotion::Rotating));
}
