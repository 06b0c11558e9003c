#pragma once

#include "gui/base/Choice.h"
#include "gui/base/ViewId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// What controls and areas want from the edit model. The raiser builds an event on its stack, hands it to
// IUIController::HandleEvent and reads the answer from it afterwards.

enum class UIEventType {
    TextDataGet = 1,
    TextDataSet,
    Command,
    Action,
    ViewRequest,
    ComboBoxGet,
    ComboBoxSet,
    BitEnumGet,
    BitEnumSet,
    ViewActivated,
    GenericSet,
};

class CUIEventBase {
public:
    virtual ~CUIEventBase() = default;

    UIEventType GetType() const { return m_type; }

    // Throws std::bad_cast when the event is of another class.
    template <typename Event>
    Event& As()
    {
        return dynamic_cast<Event&>(*this);
    }

    std::optional<std::wstring> error; // why the handler refused the value

protected:
    explicit CUIEventBase(UIEventType type) : m_type(type) {}

private:
    UIEventType m_type;
};

// The control that raises an event. The tag of a parameter control is the parameter's id.
struct EventSource {
    ViewId viewId = ViewId::Root;
    int controlId = 0;
    std::wstring tag;
};

// Asks for a control's value.
template <UIEventType Type, typename Value>
struct ValueGetEvent : CUIEventBase {
    explicit ValueGetEvent(EventSource raiser) : CUIEventBase(Type), source(std::move(raiser)) {}

    EventSource source;
    Value value{};
    bool hasValue = false;
    bool enabled = true;
    bool readOnly = false;
    std::wstring unit;
};

using CTextDataGetEvent = ValueGetEvent<UIEventType::TextDataGet, std::wstring>;
using CBitEnumGetEvent = ValueGetEvent<UIEventType::BitEnumGet, std::uint32_t>;

struct CComboBoxGetEvent : ValueGetEvent<UIEventType::ComboBoxGet, CChoiceCollection> {
    using ValueGetEvent::ValueGetEvent;

    bool choicesChanged = false; // the handler replaced the entries, not only the selection
};

// Carries a value that the user entered. It is a commit when the control's validator accepted it.
template <UIEventType Type, typename Value>
struct ValueSetEvent : CUIEventBase {
    ValueSetEvent(EventSource raiser, Value entered, bool commit = true)
        : CUIEventBase(Type), source(std::move(raiser)), value(std::move(entered)), isCommit(commit)
    {}

    EventSource source;
    Value value;
    bool isCommit;
};

using CTextDataSetEvent = ValueSetEvent<UIEventType::TextDataSet, std::wstring>;
using CComboBoxSetEvent = ValueSetEvent<UIEventType::ComboBoxSet, CChoice>;
using CBitEnumSetEvent = ValueSetEvent<UIEventType::BitEnumSet, std::uint32_t>;
using CGenericSetEvent = ValueSetEvent<UIEventType::GenericSet, std::wstring>;

// The click of a button control.
struct CCommandEvent : CUIEventBase {
    explicit CCommandEvent(EventSource raiser) : CUIEventBase(UIEventType::Command), source(std::move(raiser)) {}

    EventSource source;
};

// An image control may carry any other number.
enum class ActionId : int { None = -1, ToggleNavigationTree = 10, Help = 11, Apply = 100, Close = 200 };

// Both the kind of a toolbar button and the state that it reports when it is clicked.
enum class ButtonState { Checked, Unchecked, Plain, Disabled };

struct CActionEvent : CUIEventBase {
    explicit CActionEvent(ActionId action, ButtonState buttonState = ButtonState::Plain)
        : CUIEventBase(UIEventType::Action), actionId(action), state(buttonState)
    {}

    ActionId actionId;
    ButtonState state;
};

template <UIEventType Type>
struct ViewEvent : CUIEventBase {
    explicit ViewEvent(ViewId view) : CUIEventBase(Type), viewId(view) {}

    ViewId viewId;
};

using CViewRequestEvent = ViewEvent<UIEventType::ViewRequest>; // the view is wanted and doesn't exist yet
using CViewActivatedEvent = ViewEvent<UIEventType::ViewActivated>;
