/*
 * Turns a layout description into pages and navigation entries and hands both to the controller.
 * Parse first builds the views with their controls, then replaces the tree and the views, and at
 * last restores the user's selection. Text that isn't well-formed XML is ignored, but an exception
 * from building a control passes on to the caller.
 */
#include "gui/generic/LayoutDescriptionParser.h"

#include "common/Conversions.h"
#include "gui/generic/ApplicationViewBase.h"
#include "gui/generic/ControlFactory.h"

#include <algorithm>
#include <optional>

namespace {

// In the system font, which is wider than the labels' own and so leaves some room before the status icon.
int GetMaxLabelWidth(const xml::Node& view)
{
    // A stock font belongs to the system, so it isn't deleted here.
    const auto font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    int width = 0;
    for (const xml::Node& control : view.Children())
        width = std::max(width, win::MeasureText(control.AttributeOr(L"label"), font).width);
    return width;
}

} // namespace

void CLayoutDescriptionParser::Parse(std::wstring_view layoutDescription)
{
    xml::Document document;
    try {
        document = xml::Document::Parse(layoutDescription);
    } catch (const xml::ParseError&) {
        return;
    }

    // Every view is built before the tree or a view of the same id changes, so that a malformed one changes nothing.
    std::vector<std::pair<ViewId, std::unique_ptr<IApplicationView>>> views;
    for (const xml::Node& view : document.SelectAll(L"//GenericView"))
        views.push_back(BuildGenericView(view));

    INavigationArea& tree = m_controller.GetNavigationArea();
    const NavigationItem* selected = tree.GetSelectedEntry();
    // The id is copied because rebuilding the tree deletes the entry that the pointer refers to.
    const std::optional<ViewId> selectedView = selected ? std::optional(selected->viewId) : std::nullopt;

    const bool rebuilt = ParseNavigationArea(document);
    for (auto& [viewId, view] : views) {
        m_controller.RemoveView(viewId); // a later view of the same id replaces it
        m_controller.AddView(viewId, std::move(view));
    }
    // Without new entries the old tree is still in place, and with it the selection and the focus.
    if (!rebuilt)
        return;

    if (!selectedView)
        tree.SelectRoot();
    // When the page selected before can't be selected in the new tree, the focus stays where it
    // is.
    if (!selectedView || tree.SelectView(*selectedView))
        tree.FocusTree();
}

bool CLayoutDescriptionParser::ParseNavigationArea(const xml::Document& document)
{
    const std::vector<xml::Node> entries = document.SelectAll(L"//NavigationArea/Entry");
    // A description that brings views but no entries keeps the present tree.
    if (!entries.empty())
        m_controller.GetNavigationArea().DeleteAll();
    for (const xml::Node& entry : entries)
        AddNavigationEntry(nullptr, entry);
    // Any other value, or none, leaves the tree's visibility unchanged; it doesn't show a hidden
    // tree again.
    if (document.Select(L"//NavigationArea").Attribute(L"hide") == L"1")
        m_controller.HideNavigationTree(true);
    return !entries.empty();
}

void CLayoutDescriptionParser::AddNavigationEntry(const NavigationItem* parent, const xml::Node& entry)
{
    const ViewId viewId{ReadLayoutNumber(entry, L"assignedApplicationViewId")};
    // The reference has to stay valid while the children are added, since each of them takes this
    // item as its parent.
    NavigationItem& item = m_controller.GetNavigationArea().AddItem(viewId, entry.AttributeOr(L"label"), parent);
    item.tag = entry.AttributeOr(L"tag");
    // This path selects direct children only. The recursion reaches the deeper levels, so each
    // entry is added once.
    for (const xml::Node& child : entry.SelectAll(L"Entry"))
        AddNavigationEntry(&item, child);
}

std::pair<ViewId, std::unique_ptr<IApplicationView>>
CLayoutDescriptionParser::BuildGenericView(const xml::Node& element) const
{
    const ViewId viewId{ReadLayoutNumber(element, L"viewId")};
    const bool autoSizeLabels = CConversions::to_bool(element.AttributeOr(L"autoSizeLables"));
    const int labelWidth = autoSizeLabels ? GetMaxLabelWidth(element) : CFdtValueControl::kDefaultLabelWidth;

    auto view = std::make_unique<CGenericApplicationView>(viewId, m_controller, m_texts);
    // The manager has to be set before the controls are registered, because RegisterViewControl
    // adds a control to the manager present at that moment.
    view->SetLayoutManager(CreateLayoutManager(element.AttributeOr(L"layoutManager", L"DummyLayout"), *view));
    SetWindowContextHelpId(view->Handle(), static_cast<DWORD>(ReadLayoutNumber(element, L"helpContextId")));

    // Controls are found at any depth. An unknown element yields null, which RegisterViewControl
    // drops, so the rest of the page is still built.
    for (const xml::Node& control : element.SelectAll(L".//*[@controlId]"))
        view->RegisterViewControl(CreateControl(control, view->Site(), labelWidth));
    // The layout runs once, after the last control has been registered.
    if (ILayoutManager* layout = view->GetLayoutManager())
        layout->DoLayout();
    return {viewId, std::move(view)};
}
