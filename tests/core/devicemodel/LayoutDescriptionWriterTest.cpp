/*
 * Checks the XML that CLayoutDescriptionWriter adds below a UILayoutDescription element. The
 * writer works in sequence: a view has to exist before controls, and calls such as
 * SetOverwriteSize, AddChoices and SetGroupType act on the control added last. One test compares a
 * whole page, the other the control chosen for a parameter.
 */
#include "core/devicemodel/parameters/description/LayoutDescriptionWriter.h"
#include "tests/core/devicemodel/ModelFixture.h"

namespace {

using LayoutDescriptionWriter = ModelFixture;

TEST_F(LayoutDescriptionWriter, WritesAPage)
{
    const xml::Document page = xml::Document::Parse(L"<Page><UILayoutDescription/></Page>");
    CLayoutDescriptionWriter writer(page);
    // With no control added yet there is nothing to carry a group type, so the call reports false
    // instead of throwing.
    EXPECT_FALSE(writer.SetGroupType(1));
    EXPECT_ANY_THROW(writer.AddCaptionControl(1, L"no view yet"));

    writer.AddGenericView(1);
    writer.AddStaticTextControl(1, L"", L"a < b");
    // A size of -1 leaves its attribute out: only controlHeight="60" appears below.
    writer.SetOverwriteSize(-1, 60);
    // The last control is a static text, so the choice is turned down and leaves no trace in the
    // XML.
    EXPECT_FALSE(writer.AddChoices(L"not a combo box", L"0"));
    writer.AddComboBoxControl(2, L"choice", L"Choose");
    writer.AddChoices(L"One", L"1");
    writer.AddButtonControl(3, L"", L"OK");
    writer.SetGroupType(1);

    EXPECT_EQ(
        Unindented(page.Root()),
        LR"(<Page><UILayoutDescription><ApplicationArea><GenericView layoutManager="SingleColumnLayout" viewId="1">)"
        LR"(<FdtStaticTextControl controlId="1" label="a &lt; b"><OverwriteSize controlHeight="60"/></FdtStaticTextControl>)"
        LR"(<FdtComboBoxControl controlId="2" label="Choose" tag="choice">)"
        LR"(<ChoiceCollection><Choice caption="One" tag="1"/></ChoiceCollection></FdtComboBoxControl>)"
        LR"(<FdtButtonControl controlId="3" label="OK" tag="" groupType="1"/>)"
        LR"(</GenericView></ApplicationArea></UILayoutDescription></Page>)");
}

TEST_F(LayoutDescriptionWriter, PicksTheControlThatSuitsAParameter)
{
    CLayoutDescriptionWriter writer(xml::Document::Parse(L"<UILayoutDescription/>"));
    const xml::Node view = writer.AddGenericView(1);
    // Six parameters give four controls: 147 and 41000 add none.
    for (const int id : {1, 144, 0, 147, 41000, 29})
        writer.AddParameterControl(1, *online.GetParameter(Param{id}));

    std::vector<std::wstring> controls;
    for (const xml::Node& control : view.Children())
        controls.push_back(control.Name() + L' ' + control.AttributeOr(L"tag"));
    EXPECT_THAT(controls, testing::ElementsAre(L"FdtTextControl 1", L"FdtPackedAsciiControl 144",
                                               L"FdtComboBoxControl 0", L"FdtBitEnumeratedControl 29"));
    EXPECT_EQ(view.SelectAll(L".//BitEnumerator").size(), 8u);
}

} // namespace
