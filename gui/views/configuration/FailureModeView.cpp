#include "gui/views/configuration/FailureModeView.h"

#include "common/Conversions.h"

using namespace layout;
using namespace std::chrono_literals;

namespace {

constexpr auto kReadDelay = 2s;
constexpr int kProblemId = 786;

constexpr int kOff = 0;
constexpr int kOn = 1;

} // namespace

CFailureModeView::CFailureModeView(const ViewContext& context)
    : CDevicePage(context, {.title = L"FAILURE MODE",
                            .back = ViewId::Wizards,
                            .backTip = L"{REDIRECT_MAINWIZARD}",
                            .namesFirstAlarm = true})
{
    const win::Rect statusBox = Band(kContentTop, GroupHeight(kFieldHeight));
    m_status = &AddLabel({}, AddGroup(L"Failure Mode Status", statusBox), SS_CENTER | SS_CENTERIMAGE, 785);

    const win::Rect actionsBox = Below(statusBox, GroupHeight(kButtonSize.height));
    const win::Rect actions = AddGroup(L"Actions", actionsBox);
    m_action = &AddButton(783, {}, ButtonAt(actions, 0, 1), L"{WIZARD_ACTION_HELP}", [this] { Switch(); });

    const win::Rect helpBox = Below(actionsBox, GroupHeight(LinesHeight(2)));
    const win::Rect help = AddGroup(L"Help", helpBox);
    AddLabel(L"The Failure Mode can be activated to stabilize the control when there is an air leak for example.",
             Line(help, 0));
    AddLabel(L"The activation of the Failure Mode will lead to a less precise control. For more information, please "
             L"review the help file (F1).",
             Line(help, 1));

    m_problem = &Add<CStatusLine>(kProblemId, Below(helpBox, kButtonSize.height));
}

void CFailureModeView::OnActivate()
{
    m_switchError.clear();
    m_problem->SetText({});
    ShowState(State::Unknown);
    m_nextRead.StartOnce(kReadDelay);
}

// A new line or another address may lead to another positioner, whose mode is not known until it has told it.
void CFailureModeView::OnDeviceMayHaveChanged()
{
    ++m_deviceChanges;
    if (m_state != State::Known)
        return;
    ShowState(State::Unknown);
    m_nextRead.StartOnce(kReadDelay);
}

// Another control on the DTM may read the mode too, which another master may have switched: the page offers the
// switch that its button names, and shows the mode that the header shows.
void CFailureModeView::OnParameter(Param parameter)
{
    if (m_state != State::Known)
        return;
    if (parameter == Param::LimpHomeStatus) {
        const CParameterDescriptor& description = Describe(parameter);
        const std::optional<double> status = CConversions::try_double(description.GetValue());
        if (!description.IsAvailable() || description.IsModified() || (status != kOff && status != kOn))
            return;
        Device().limpHomeMode = status == kOn;
        Header().Refresh();
    } else if (parameter != Param::StatusBits) { // which the shell has noted already
        return;
    }
    ShowState(State::Known);
}

// The page has no Read button, so it asks until the positioner has told its state.
void CFailureModeView::Read()
{
    Send(Request::ReadGroup(Group::LimpHome), [this, changes = m_deviceChanges](const RequestResult& result) {
        if (changes != m_deviceChanges) // the answer may be the last positioner's
            return m_nextRead.StartOnce(kReadDelay);
        m_problem->SetError(result ? m_switchError : result.message);
        const int status = IntegerOf(Param::LimpHomeStatus);
        if (!result || (status != kOff && status != kOn))
            return m_nextRead.StartOnce(kReadDelay);
        Device().limpHomeMode = status == kOn;
        Header().Refresh();
        ShowState(State::Known);
    });
}

void CFailureModeView::Switch()
{
    m_problem->SetText({});
    ShowState(State::Switching);
    Send({Request::Set(Param::LimpHomeCommand, Device().limpHomeMode ? kOff : kOn),
          Request::WriteGroup(Group::LimpHome)},
         [this](const RequestResult& result) {
             m_switchError = result ? L"" : result.message;
             Read(); // also after a failure: only the answer may have been lost
         });
}

void CFailureModeView::ShowState(State state)
{
    m_state = state;
    const bool on = Device().limpHomeMode;
    m_action->SetText(on ? L"Deactivate" : L"Activate");
    m_action->Enable(state == State::Known && CanEdit());
    switch (state) {
    case State::Unknown:
        return m_status->SetText({});
    case State::Known:
        return m_status->SetText(on ? L"Failure Mode Activated" : L"Failure Mode Deactivated");
    case State::Switching:
        return m_status->SetText(on ? L"Failure Mode Deactivated ... Waiting for Confirmation"
                                    : L"Failure Mode activated ... Waiting for Confirmation");
    }
}
