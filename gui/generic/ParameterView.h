#pragma once

#include "common/Param.h"
#include "common/ToNumber.h"
#include "gui/base/ViewContext.h"
#include "gui/generic/ApplicationViewBase.h"
#include "gui/generic/controls/FdtTextControl.h"
#include "gui/generic/ParameterDescription.h"

#include <concepts>
#include <memory>

// A hand-laid page, which binds its own windows to parameters:
//
//     Bind(Param::ValveTag, {m_tag, &m_tagIcon});
//     Bind<CFdtTextControl10>(Param::StrokeLength, {.edit = m_stroke, .icon = &m_strokeIcon, .maxLength = 5});
//     Bind<CFdtComboBoxControl>(Param::PressureUnit, {m_unit, &m_unitIcon});
//     BindLimit(PairedLimit::CutOffLow, Param::CutOffLow, Param::CutOffHigh, {m_low, &m_lowIcon});
//
// A bound window stays as it is until its control is asked to RequestValue, or the core's control data arrives. Binding
// a parameter again only returns its control.
class CParameterView : public CApplicationViewBase {
public:
    explicit CParameterView(const ViewContext& context)
        : CApplicationViewBase(context.viewId, context.controller, context.texts), m_context(context)
    {}

    const ViewContext& Context() const { return m_context; }

    // The parameter as the online data set has it now. Throws when it is of another kind.
    template <typename Descriptor = CParameterDescriptor>
    Descriptor& Describe(Param parameter) const
    {
        return m_context.descriptions.Describe<Descriptor>(parameter);
    }

    // A scaled control validates against the parameter's range.
    template <typename Control = CFdtTextControl>
    Control& Bind(Param parameter, const typename Control::Windows& windows)
    {
        if (CFdtControlBase* bound = FindControl(ToNumber(parameter)))
            return dynamic_cast<Control&>(*bound);

        auto control = std::make_unique<Control>(ToNumber(parameter), Site());
        Control& added = *control;
        if constexpr (std::derived_from<Control, CFdtScaledTextControl>)
            UseRangeOf(parameter, added);
        added.SetTag(std::to_wstring(ToNumber(parameter)));
        added.AttachWindows(windows);
        RegisterViewControl(std::move(control));
        return added;
    }

    // One limit of a pair, validated against its own range and the other limit.
    CFdtManualTextControl& BindLimit(PairedLimit limit, Param parameter, Param partner,
                                     const CFdtTextControl::Windows& windows);

private:
    void UseRangeOf(Param parameter, CFdtScaledTextControl& control) const;

    ViewContext m_context;
};
