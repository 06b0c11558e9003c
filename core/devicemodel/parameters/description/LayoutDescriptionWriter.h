#pragma once

#include "platform/xml/Xml.h"

#include <cstdint>
#include <string_view>

class CParameterBase;

// Writes views and their controls into a layout description, which tells the user interface what to show.
// Labels and captions are written as they are given: translate them first.
class CLayoutDescriptionWriter {
public:
    enum class Layout { SingleColumn, Dummy };

    // Uses the document's UILayoutDescription and ApplicationArea, and adds those that it lacks.
    explicit CLayoutDescriptionWriter(const xml::Document& document);

    // The view that takes the following controls. Adding a control before any view throws com::Error.
    xml::Node AddGenericView(unsigned viewId, Layout layout = Layout::SingleColumn, bool autoSizeLabels = false,
                             unsigned helpContextId = 0);

    xml::Node AddCaptionControl(unsigned controlId, std::wstring_view label);
    xml::Node AddStaticTextControl(unsigned controlId, std::wstring_view tag, std::wstring_view label);
    xml::Node AddButtonControl(unsigned controlId, std::wstring_view tag, std::wstring_view label);
    xml::Node AddTextControl(unsigned controlId, std::wstring_view tag, std::wstring_view label, int stringLength = 0);
    xml::Node AddPackedAsciiControl(unsigned controlId, std::wstring_view tag, std::wstring_view label,
                                    int stringLength = 0);
    xml::Node AddComboBoxControl(unsigned controlId, std::wstring_view tag, std::wstring_view label);
    xml::Node AddBitEnumeratedControl(unsigned controlId, std::wstring_view tag, std::wstring_view label);
    // The control that suits the parameter; none for dates, times and parameters without a value.
    void AddParameterControl(unsigned controlId, const CParameterBase& parameter);

    // These act on the control added last. They write nothing, and answer false, when it is of another sort.
    void SetOverwriteSize(int width, int height);
    bool SetGroupType(int groupType);
    bool AddChoices(std::wstring_view caption, std::wstring_view tag);
    bool AddBitEnumerators(std::wstring_view label, std::uint32_t mask, std::wstring_view tooltip);

    // These act on any element.
    static void AddValidator(const xml::Node& element, bool floatingPoint, std::wstring_view min,
                             std::wstring_view max);
    static void AddChoiceCollection(const xml::Node& element, std::wstring_view caption, std::wstring_view tag);
    static void AddBitEnumeratorList(const xml::Node& element, std::wstring_view label, std::uint32_t mask,
                                     std::wstring_view tooltip, std::wstring_view status);

private:
    const xml::Node& AddControl(std::wstring_view element, unsigned controlId, std::wstring_view label);
    xml::Node AddEntryControl(std::wstring_view element, unsigned controlId, std::wstring_view tag,
                              std::wstring_view label, int stringLength);

    xml::Node m_root;
    xml::Node m_view;
    xml::Node m_control;
};
