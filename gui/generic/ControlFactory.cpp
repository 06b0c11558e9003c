/*
 * Builds one control from one XML element of a layout description. CreateControl picks a
 * ControlBuilder method by the element's name; that method constructs the control, creates its
 * window, places it and fills in what its kind reads from the element. The finished control passes
 * to the caller, who owns it. Numbers are read in two ways: strictly for sizes, lengths and group
 * types, leniently for ids, coordinates and the like.
 */
#include "gui/generic/ControlFactory.h"

#include "common/Conversions.h"
#include "gui/generic/controls/FdtBitEnumControl.h"
#include "gui/generic/controls/FdtComboBoxControl.h"
#include "gui/generic/controls/FdtTextControl.h"
#include "gui/generic/controls/SimpleControls.h"

#include <concepts>
#include <cwchar>

namespace {

// The fallback stands in for an absent attribute only. Text that is present goes to the conversion
// even when it is empty or malformed.
int ReadStrictNumber(const xml::Node& element, std::wstring_view attribute, int fallback)
{
    const std::optional<std::wstring> text = element.Attribute(attribute);
    return text ? CConversions::to_int(*text) : fallback;
}

// Builds the control of one element.
class ControlBuilder {
public:
    using Result = std::unique_ptr<CFdtControlBase>;

    ControlBuilder(const xml::Node& element, const ControlSite& site, int labelWidth)
        : m_element(element), m_site(site), m_labelWidth(labelWidth)
    {}

    template <typename Control>
    Result Text() const
    {
        auto control = Construct<Control>();
        OverwriteSize(*control, 0);
        Create(*control);
        control->SetUnit(m_element.AttributeOr(L"unit"));
        control->SetEnabled(IsEnabled()); // also through value requests, until control data says otherwise
        // A length of 0 or less is treated like an absent one, and the control keeps the limit
        // that it has.
        if (const int length = ReadStrictNumber(m_element, L"stringLength", -1); length > 0)
            control->SetStringLength(length);
        control->SetValidator(CreateValidator(m_element, m_site.texts));
        return Grouped(std::move(control));
    }

    Result ComboBox() const
    {
        auto control = Construct<CFdtComboBoxControl>();
        OverwriteSize(*control, 1);
        Create(*control);
        control->SetUnit(m_element.AttributeOr(L"unit"));
        control->SetEnabled(IsEnabled());
        control->SetChoices(CFdtComboBoxControl::ReadChoices(m_element));
        return Grouped(std::move(control));
    }

    // The two bit controls describe their entries differently. A Bit element gives a number that
    // MaskOf turns into a mask, while a BitEnumerator gives the mask itself: its value 4 is mask
    // 0x4, the third bit.
    template <typename Control>
    Result Bits() const
    {
        constexpr bool kByNumber = std::same_as<Control, CFdtBitEnumControl>;
        std::vector<CBitEnumerator> entries;
        for (const xml::Node& entry : m_element.SelectAll(kByNumber ? L".//Bit" : L".//BitEnumerator")) {
            const int value = ReadLayoutNumber(entry, L"value");
            entries.push_back(
                {.label = entry.AttributeOr(L"label"),
                 .mask = kByNumber ? CFdtBitEnumControl::MaskOf(value) : static_cast<std::uint32_t>(value)});
        }
        auto control = Construct<Control>();
        control->SetBitEnumerators(std::move(entries));
        Create(*control);
        control->SetValidator(CreateValidator(m_element, m_site.texts));
        return Grouped(std::move(control));
    }

    Result Button() const
    {
        auto control = Construct<CFdtButtonControl>();
        Create(*control);
        // The layout element doubles as control data, so the button reads it the same way as a
        // later update from the page.
        control->UpdateFromControlData(m_element);
        return Grouped(std::move(control));
    }

    Result Image() const
    {
        auto control = Construct<CFdtImageControl>(CFdtImageControl::Image{
            .file = m_element.AttributeOr(L"imagePath"),
            .resourceId = ReadLayoutNumber(m_element, L"resourceId"),
            .size = {ReadLayoutNumber(m_element, L"width"), ReadLayoutNumber(m_element, L"height")},
            .action = ActionId{ReadLayoutNumber(m_element, L"actionId", -1)}});
        // The image is created directly rather than through the Create helper, so it gets no label
        // or tag here, and one without a picture is given up before it is placed.
        control->Create();
        if (!control->HasImage())
            return nullptr;
        Move(*control);
        return Grouped(std::move(control));
    }

    // Leaves the group type to the caller: CreateControl wraps static text in Grouped but returns
    // a caption as it is.
    template <typename Control>
    Result Line() const
    {
        auto control = Construct<Control>();
        OverwriteSize(*control, 1);
        Create(*control);
        return control;
    }

    // The parameter owns the control, so it is destroyed if reading the group type throws.
    Result Grouped(Result control) const
    {
        control->SetGroupType(ReadStrictNumber(m_element, L"groupType", 0));
        return control;
    }

private:
    template <typename Control, typename... Arguments>
    std::unique_ptr<Control> Construct(Arguments&&... arguments) const
    {
        // An id without a leading number reads as 0. RegisterViewControl refuses an id that is
        // taken, so of several such controls a page keeps the first.
        auto control = std::make_unique<Control>(ReadLayoutNumber(m_element, L"controlId"), m_site,
                                                 std::forward<Arguments>(arguments)...);
        // For a control that isn't derived from CFdtValueControl this call isn't compiled at all,
        // so such a class needs no SetLabelWidth.
        if constexpr (std::derived_from<Control, CFdtValueControl>)
            control->SetLabelWidth(m_labelWidth);
        return control;
    }

    // Applies width and height independently, each only from the smallest value upwards. With a
    // smallest of 1 a controlWidth of 0 is ignored, with 0 it is applied; an absent attribute
    // reads as -1 and fails in both cases.
    void OverwriteSize(CFdtControlBase& control, int smallest) const
    {
        const xml::Node size = m_element.Select(L"OverwriteSize");
        if (const int width = ReadStrictNumber(size, L"controlWidth", -1); width >= smallest)
            control.SetControlWidth(width);
        if (const int height = ReadStrictNumber(size, L"controlHeight", -1); height >= smallest)
            control.SetControlHeight(height);
    }

    void Create(CFdtControlBase& control) const
    {
        control.Create();
        control.SetLabel(m_element.AttributeOr(L"label"));
        control.SetTag(m_element.AttributeOr(L"tag"));
        Move(control);
    }

    void Move(CFdtControlBase& control) const
    {
        // The location may lie at any depth below the element, whereas OverwriteSize has to be a
        // direct child. A missing coordinate counts as 0.
        const xml::Node location = m_element.Select(L".//Location");
        control.MoveTo({ReadLayoutNumber(location, L"x"), ReadLayoutNumber(location, L"y")});
    }

    // An absent attribute means enabled. Any text other than 1, even "true", means disabled.
    bool IsEnabled() const { return m_element.AttributeOr(L"enabled", L"1") == L"1"; }

    // Both are references, so a builder must not outlive the element and the site it was made
    // from.
    const xml::Node& m_element;
    const ControlSite& m_site;
    int m_labelWidth;
};

} // namespace

std::unique_ptr<CFdtControlBase> CreateControl(const xml::Node& element, const ControlSite& site, int labelWidth)
{
    if (!element.IsElement())
        return nullptr;

    const ControlBuilder builder(element, site, labelWidth);
    // The names are compared exactly, including case; one that matches nothing ends in the null at
    // the bottom.
    const std::wstring name = element.Name();
    if (name == L"FdtTextControl")
        return builder.Text<CFdtTextControl>();
    if (name == L"FdtPackedAsciiControl")
        return builder.Text<CFdtPackedAsciiControl>();
    if (name == L"FdtComboBoxControl")
        return builder.ComboBox();
    if (name == L"FdtBitEnumControl")
        return builder.Bits<CFdtBitEnumControl>();
    if (name == L"FdtBitEnumeratedControl")
        return builder.Bits<CFdtBitEnumeratedControl>();
    if (name == L"FdtButtonControl")
        return builder.Button();
    if (name == L"FdtImageControl")
        return builder.Image();
    if (name == L"FdtCaptionControl")
        return builder.Line<CFdtCaptionControl>();
    if (name == L"FdtStaticTextControl")
        return builder.Grouped(builder.Line<CFdtStaticTextControl>());
    return nullptr;
}

int ReadLayoutNumber(const xml::Node& element, std::wstring_view attribute, int fallback)
{
    const std::optional<std::wstring> text = element.Attribute(attribute);
    // "12px" gives 12 and "-5" gives -5, because the unsigned result wraps back in the cast. Text
    // without a leading number gives 0 rather than the fallback.
    return text ? static_cast<int>(std::wcstoul(text->c_str(), nullptr, 10)) : fallback;
}
