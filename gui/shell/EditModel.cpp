#include "gui/shell/EditModel.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "gui/base/AlarmWatch.h"
#include "gui/shell/NavigationLayout.h"
#include "gui/shell/ViewFactory.h"
#include "gui/views/common/Page.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/system/Module.h"
#include "platform/window/Gdi.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The navigation is built when this parameter of the start-up data is reported.
constexpr std::wstring_view kStartUpItem = L"20029";

constexpr int kHelpIcon = 313;
constexpr int kTreeWidth = 250;

// A core may push control data for this view unasked.
constexpr UpdateCode kPushedControlData{40};
constexpr ViewId kPushedView{10};

Param ParameterOf(const EventSource& source)
{
    return static_cast<Param>(CConversions::to_ulong(source.tag));
}

// The position of the value among a control's own entries, which its layout may list in another order than the core,
// or only in part; -1 when none stands for it.
int PositionOf(unsigned long value, const CChoiceCollection& choices)
{
    const auto found = std::ranges::find(choices.choices, std::optional(value),
                                         [](const CChoice& choice) { return CConversions::try_ulong(choice.tag); });
    return found == choices.choices.end() ? -1 : static_cast<int>(found - choices.choices.begin());
}

template <typename I>
I& Required(const com::Ptr<I>& object)
{
    if (!object)
        throw com::Error(E_POINTER);
    return *object;
}

} // namespace

CEditModel::CEditModel(IUIController& controller, ITextResource& texts, const CoreConnection& connection)
    : m_controller(controller), m_texts(texts), m_connection(connection),
      m_services(connection.core.As<IDTMBaseServices>()), m_core(m_services.As<IDTMParameterAccess>()),
      m_descriptions(m_core ? std::make_unique<CParameterDescriptionFactory>(*m_core) : nullptr)
{}

// The views have gone already. Those of another control on the same DTM may still show its alarms.
CEditModel::~CEditModel()
{
    m_category = DataSet::Online;
    com::Guard([&] {
        if (!CAlarmWatch::IsWatched(Core()))
            Execute(ViewCommand::StopAlarmPolling);
    });
}

void CEditModel::Start()
{
    if (m_core)
        Execute(ViewCommand::EditModelStarted);
    m_controller.ActivateView(ViewId::StartUp);

    IToolbarArea& toolbar = m_controller.GetToolbarArea();
    toolbar.AddIconButton(ActionId::ToggleNavigationTree, m_controller.GetIcon(IconId::NavigationTree),
                          ButtonState::Unchecked, L"Show navigation tree.");
    toolbar.AddSeparator();
    toolbar.AddIconButton(ActionId::Help, win::LoadSmallIcon(win::ThisModule(), kHelpIcon).get(), ButtonState::Plain,
                          L"Show help file.");
    m_controller.HideNavigationTree(true);
    m_controller.GetActionArea().AddButton(ActionId::Close, m_texts.GetText(L"BUTTON_LABEL_CLOSE"));
}

void CEditModel::Shutdown()
{
    if (m_core)
        Execute(ViewCommand::EditModelShutDown);
}

void CEditModel::ShowHelp()
{
    SetItem(L"ShowHelp", com::Variant(ToNumber(m_controller.GetActiveViewId())).To(VT_UI4));
}

void CEditModel::OnUpdate(UpdateCode code, std::wstring_view text)
{
    if (!m_navigationBuilt && text == kStartUpItem) {
        BuildNavigationLayout();
        m_navigationBuilt = true;
    }

    if (code == UpdateCode::ParameterChanged)
        OnParameterChanged(text);
    else if (code == UpdateCode::UnitChanged)
        ReadControls(m_controller.GetActiveViewId(), DataSet::Online);
    else if (code == UpdateCode::DialogAnswer)
        m_controller.RefreshViewControl(m_controller.GetActiveViewId(), text);
    else if (code == kPushedControlData)
        m_controller.UpdateViewControls(kPushedView, text);
    else if (code == UpdateCode::DeviceRestarted) // before the view hears of it, and also while none is active
        ++m_deviceState.restarts;
    else if (code == UpdateCode::CommunicationEnding) {
        m_deviceState.lineEnded = true;
        m_deviceState.endsByAMove = text == kEndsByAMove;
    } else if (code == UpdateCode::LeftAddressClosed) {
        m_deviceState.leftAddressAnswers = false;
    } else if (code == UpdateCode::DeviceMayHaveChanged) { // before the view hears of it
        ++m_deviceState.deviceChanges;
        m_deviceState.leftAddressAnswers = m_deviceState.lineEnded && m_deviceState.endsByAMove;
        m_deviceState.lineEnded = false;
        m_deviceState.inServiceKnown = false;
        m_deviceState.clockSynchronised = false; // that clock was the last positioner's
        // The pages that follow the board or the actuator ask the one that answers, but may rely on what another
        // page has read since.
        m_deviceState.pressureBoardKnown = false;
        m_deviceState.actuatorKnown = false;
        // Only some pages read the modes: until one has, the headers show none rather than the last positioner's. Nor
        // its alarms, until the next poll has told those of the one that answers.
        m_deviceState.limpHomeMode = false;
        m_deviceState.controlMode = ControlMode::Unknown;
        m_deviceState.alarmCount = 0;
        m_deviceState.alarmsKnown = false;
    }
}

void CEditModel::OnWritten(Param parameter)
{
    if (m_descriptions)
        NoteDeviceFact(m_deviceState, m_units, parameter, OnlineNumbers());
}

NumberReader CEditModel::OnlineNumbers() const
{
    return [this](Param read) { return CConversions::to_double(m_descriptions->Describe(read).GetValue()); };
}

// The end of the communication stops the alarm polls, and only a page that is activated asks for them again. A page
// that stays open while the frame hands the DTM a line again would go on showing the alarms of the last one.
void CEditModel::OnDtmState(std::wstring_view state)
{
    const bool released = state == L"Configured";
    // The pages hear of the end of a line on which the DTM exchanged something; without that, this tells them.
    if (released) {
        m_deviceState.lineEnded = true;
        m_deviceState.leftAddressAnswers = false;
    }
    if (std::exchange(m_lineReleased, released) && !released && CAlarmWatch::IsWatched(Core()))
        Execute(ViewCommand::StartAlarmPolling);
}

void CEditModel::OnParameterChanged(std::wstring_view id)
{
    const Param parameter{CConversions::to_long(id)};
    if (m_descriptions) // before the view hears of it
        NoteUnit(m_units, parameter, OnlineNumbers());
    long kind = 0;
    com::Bstr controlData;
    com::Check(Core().GetParameterControlData(ToNumber(m_category), ToNumber(parameter), &kind, controlData.Put()));
    // The online answer just read also tells whether the mode is the device's: the core is not asked again. A mode
    // that the device has given or confirmed is noted whichever page, or other control, asked for it, for every header
    // to show it; one that a page has only chosen is not, nor one that the address that a move left still brings.
    if (m_descriptions && TellsDeviceMode(parameter)) {
        CParameterDescriptor* taken =
            m_category == DataSet::Online ? m_descriptions->Take(parameter, kind, controlData.Text()) : nullptr;
        if (TellsServiceMode(parameter))
            ForgetUnavailableServiceMode(m_deviceState, taken ? *taken : m_descriptions->Describe(parameter));
        const std::optional<double> given = taken && taken->IsAvailable() && !taken->IsModified()
                                                ? CConversions::try_double(taken->GetValue())
                                                : std::nullopt;
        if (given && NamesDeviceMode(parameter, ClampedToInt(*given))) {
            const NumberReader online = OnlineNumbers();
            NoteDeviceFact(m_deviceState, m_units, parameter,
                           [&](Param read) { return read == parameter ? *given : online(read); });
        }
    }
    m_controller.UpdateViewControls(m_controller.GetActiveViewId(), controlData.Text());
    m_controller.RefreshViewControl(m_lastRefreshedView, id);
}

void CEditModel::BuildNavigationLayout()
{
    long category = 0;
    com::Check(Core().GetFunctionCategory(com::Bstr(m_connection.functionCall), &category));
    m_category = DataSet{category};
    const bool offline = m_category == DataSet::Offline;
    const bool optimized = m_deviceState.optimizedDataExchange;
    m_deviceState.defaultDashboardViewId = optimized ? ViewId::DashboardOptimized : ViewId::Dashboard;

    if (offline) {
        IActionArea& actions = m_controller.GetActionArea();
        actions.AddButton(ActionId::Apply, m_texts.GetText(L"BUTTON_LABEL_APPLY"));
        actions.EnableButton(ActionId::Apply, m_controller.CanEdit());
    }
    m_controller.GetStatusArea().SetLockState(offline ? LockState::DataSet : LockState::Device);

    const std::wstring suffix =
        m_texts.GetText(m_category == DataSet::Online ? L"ID_ONLINE_SUFFIX" : L"ID_OFFLINE_SUFFIX");
    m_controller.ParseLayout(DescribeNavigation(offline     ? NavigationLayout::Offline
                                                : optimized ? NavigationLayout::Optimized
                                                            : NavigationLayout::Standard,
                                                suffix));

    IIdentificationArea& header = m_controller.GetIdentificationArea();
    header.SetLogoImageFile(GetItem(L"CompanyLogoPath"));
    header.SetDeviceImageFile(GetItem(L"DeviceImagePath"));
    header.SetCategory(GetItem(L"DeviceCategory"));
    header.SetManufacturer(GetItem(L"Manufacturer"));
    m_controller.SetSplitterPosition(kTreeWidth);
    m_controller.GetActionArea().SetLogo(sys::ModulePath().parent_path() / L"Image" / L"QuillonLogo.bmp");
    RefreshActiveView();
}

bool CEditModel::HandleEvent(CUIEventBase& event)
{
    const Outcome outcome = Dispatch(event);
    if (outcome == Outcome::RefreshView)
        RefreshActiveView();
    return outcome != Outcome::NotHandled;
}

CEditModel::Outcome CEditModel::Dispatch(CUIEventBase& event)
{
    switch (event.GetType()) {
    case UIEventType::Action:
        return OnAction(event.As<CActionEvent>());
    case UIEventType::ViewRequest:
        return OnViewRequest(event.As<CViewRequestEvent>().viewId);
    case UIEventType::ViewActivated:
        return OnViewActivated();
    case UIEventType::TextDataGet:
    case UIEventType::ComboBoxGet:
    case UIEventType::BitEnumGet:
        return OnValueWanted(event);
    case UIEventType::TextDataSet:
        if (const auto& entry = event.As<CTextDataSetEvent>(); entry.isCommit)
            return OnValueEntered(event, entry.source, entry.value);
        break;
    case UIEventType::ComboBoxSet:
        if (const auto& entry = event.As<CComboBoxSetEvent>(); !entry.value.isPlaceholder)
            return OnValueEntered(event, entry.source, entry.value.tag, m_category == DataSet::Online);
        break;
    case UIEventType::BitEnumSet:
        if (const auto& entry = event.As<CBitEnumSetEvent>(); entry.isCommit)
            OnValueEntered(event, entry.source, std::to_wstring(entry.value));
        return Outcome::Handled;
    case UIEventType::Command:
    case UIEventType::GenericSet:
        break;
    }
    return Outcome::NotHandled;
}

CEditModel::Outcome CEditModel::OnAction(const CActionEvent& event)
{
    switch (event.actionId) {
    case ActionId::Apply:
        if (m_controller.CanEdit())
            Execute(ViewCommand::Apply);
        break;
    case ActionId::Close:
        Execute(ViewCommand::Close);
        Services().CloseRequest(com::Bstr(m_connection.invokeId));
        SetItem(L"FlushQueue", com::Variant());
        break;
    case ActionId::ToggleNavigationTree:
        m_controller.HideNavigationTree(event.state != ButtonState::Checked);
        return Outcome::Handled;
    case ActionId::Help:
        ShowHelp();
        return Outcome::Handled;
    case ActionId::None:
        break;
    }
    return Outcome::RefreshView;
}

CEditModel::Outcome CEditModel::OnViewRequest(ViewId viewId)
{
    if (m_controller.IsNavigationLocked() || !m_core)
        return Outcome::Handled;
    Execute(ViewCommand::DropQueuedReads);
    const ViewMaker makeView = FindViewMaker(viewId);
    if (!makeView)
        return Outcome::NotHandled;

    // A view that can't be made isn't added, and the one that is shown stays.
    com::Guard([&] {
        m_controller.AddView(viewId, makeView({viewId, m_controller, m_texts, Services(), Core(), *m_descriptions,
                                               m_deviceState, m_units, m_shared}));
    });
    return Outcome::Handled;
}

// The page that is shown is read as the event ends (see HandleEvent).
CEditModel::Outcome CEditModel::OnViewActivated()
{
    if (!m_controller.IsNavigationLocked())
        Execute(ViewCommand::DropQueuedReads);
    return Outcome::RefreshView;
}

CEditModel::Outcome CEditModel::OnValueWanted(CUIEventBase& event)
{
    if (!m_descriptions)
        return Outcome::NotHandled;

    if (auto* text = dynamic_cast<CTextDataGetEvent*>(&event)) {
        text->value = m_descriptions->Describe(ParameterOf(text->source), m_category).GetValue();
        text->hasValue = true;
    } else if (auto* choice = dynamic_cast<CComboBoxGetEvent*>(&event)) {
        const auto& description =
            m_descriptions->Describe<CEnumParameterDescriptor>(ParameterOf(choice->source), m_category);
        choice->value.selectedIndex = PositionOf(CConversions::to_ulong(description.GetValue()), choice->value);
        choice->hasValue = true;
    } else {
        auto& bits = event.As<CBitEnumGetEvent>();
        bits.value = CConversions::to_ulong(
            m_descriptions->Describe<CBitEnumParameterDescriptor>(ParameterOf(bits.source), m_category).GetValue());
        bits.hasValue = true;
    }
    return Outcome::Handled;
}

CEditModel::Outcome CEditModel::OnValueEntered(CUIEventBase& event, const EventSource& source, std::wstring_view value,
                                               bool write)
{
    long parameter = 0;
    try {
        parameter = CConversions::to_long(source.tag);
    } catch (const std::exception&) { // the control stands for no parameter
        return Outcome::NotHandled;
    }
    event.error = SetValue(parameter, value, write);
    return event.error ? Outcome::Handled : Outcome::RefreshView;
}

// Gives the core the value and, if asked, has it written to the device. Answers why that didn't happen.
std::optional<std::wstring> CEditModel::SetValue(long parameter, std::wstring_view value, bool write)
{
    if (!m_controller.CanEdit())
        return m_texts.GetText(L"VALUE_REFUSED_READ_ONLY");
    // A value chosen here could not be written, and the writes of the control that holds the positioner may carry it.
    if (m_category == DataSet::Online && m_controller.IsPositionerHeldElsewhere())
        return m_texts.GetText(L"POSITIONER_HELD_ELSEWHERE");
    try {
        com::Bstr refusal;
        com::Check(Core().SetParameterValue(ToNumber(m_category), parameter, com::Bstr(value), refusal.Put()));
        if (!refusal.Text().empty())
            return refusal.Text();
        if (write && !Execute(ViewCommand::WriteParameter, std::to_wstring(parameter)))
            return m_texts.GetText(L"VALUE_REFUSED_BUSY");
        return {};
    } catch (const com::Error& error) {
        return error.Description().empty() ? m_texts.GetText(L"VALUE_REFUSED_FAILURE") : error.Description();
    }
}

void CEditModel::RefreshActiveView()
{
    m_lastRefreshedView = m_controller.GetActiveViewId();
    ReadControls(m_lastRefreshedView, m_category);
}

void CEditModel::ReadControls(ViewId viewId, DataSet dataSet)
{
    const IApplicationView* view = m_controller.FindView(viewId);
    if (!view)
        return;
    com::Bstr controlData;
    com::Check(Core().GetControlData(ToNumber(dataSet), com::Bstr(view->GetListOfControls()), controlData.Put()));
    m_controller.UpdateViewControls(viewId, controlData.Text());
}

IDTMBaseServices& CEditModel::Services() const
{
    return Required(m_services);
}

IDTMParameterAccess& CEditModel::Core() const
{
    return Required(m_core);
}

bool CEditModel::Execute(ViewCommand command, std::wstring_view text)
{
    VARIANT_BOOL accepted = VARIANT_FALSE;
    com::Check(Core().ExecuteCommand(ToNumber(m_category), ToNumber(command), com::Bstr(text), &accepted));
    return accepted != VARIANT_FALSE;
}

// Empty when the core has no such item.
std::wstring CEditModel::GetItem(std::wstring_view name) const
{
    com::Variant value;
    Services().GetItem(com::Bstr(name), value.Put());
    return value.ToText();
}

void CEditModel::SetItem(std::wstring_view name, const VARIANT& value)
{
    VARIANT_BOOL done = VARIANT_FALSE;
    Services().SetItem(com::Bstr(name), value, &done);
}
