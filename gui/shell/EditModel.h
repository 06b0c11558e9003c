#pragma once

#include "common/DataSet.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "gui/base/ViewContext.h"
#include "gui/generic/ParameterDescription.h"
#include "gui/shell/CoreConnection.h"
#include "gui/views/common/DeviceFacts.h"
#include "platform/idl/Dtm.h"

#include <memory>

// The part of a control that knows the device: it turns events into calls of the core, creates the views, and owns
// what they share. A call of the core that fails throws com::Error.
class CEditModel {
public:
    CEditModel(IUIController& controller, ITextResource& texts, const CoreConnection& connection);
    CEditModel(const CEditModel&) = delete;
    CEditModel& operator=(const CEditModel&) = delete;
    ~CEditModel();

    void Start();
    void Shutdown();
    void OnUpdate(UpdateCode code, std::wstring_view text);
    void OnDtmState(std::wstring_view state); // as the DTM tells its views
    // A page that was left has written the parameter, and the positioner has taken the value that the core now holds.
    void OnWritten(Param parameter);
    bool HandleEvent(CUIEventBase& event);
    void ShowHelp();

private:
    enum class Outcome { NotHandled, Handled, RefreshView };

    Outcome Dispatch(CUIEventBase& event);
    Outcome OnAction(const CActionEvent& event);
    Outcome OnViewRequest(ViewId viewId);
    Outcome OnViewActivated();
    Outcome OnValueWanted(CUIEventBase& event);
    Outcome OnValueEntered(CUIEventBase& event, const EventSource& source, std::wstring_view value, bool write = false);
    std::optional<std::wstring> SetValue(long parameter, std::wstring_view value, bool write);

    void BuildNavigationLayout();
    void OnParameterChanged(std::wstring_view id);
    NumberReader OnlineNumbers() const; // needs the descriptions
    void RefreshActiveView();
    void ReadControls(ViewId viewId, DataSet dataSet);

    IDTMBaseServices& Services() const;
    IDTMParameterAccess& Core() const;
    bool Execute(ViewCommand command, std::wstring_view text = {}); // true when the core accepted it
    std::wstring GetItem(std::wstring_view name) const;
    void SetItem(std::wstring_view name, const VARIANT& value);

    IUIController& m_controller;
    ITextResource& m_texts;
    CoreConnection m_connection;
    com::Ptr<IDTMBaseServices> m_services;
    com::Ptr<IDTMParameterAccess> m_core;
    std::unique_ptr<CParameterDescriptionFactory> m_descriptions;

    DataSet m_category = DataSet::Online; // until the navigation is built; then 0 for a function that is neither
    bool m_navigationBuilt = false;
    bool m_lineReleased = false; // the frame has taken the communication away, and with it the alarm polls
    ViewId m_lastRefreshedView = ViewId::None;
    CSharedDeviceState m_deviceState;
    CUnits m_units;
    SharedRecords m_shared;
};
