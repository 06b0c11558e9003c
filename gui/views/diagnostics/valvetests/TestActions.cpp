/*
 * Lays out a page's test buttons side by side in one group box, in columns of equal rank, from
 * left to right as they are added.
 */
#include "gui/views/diagnostics/valvetests/TestActions.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

#include <stdexcept>

CTestActions::CTestActions(CPage& page, int count)
    : m_page(page), m_area(page.AddGroup(L"Test Actions", test_layout::kTestActions)), m_count(count)
{}

win::Button& CTestActions::Add(int id, std::wstring_view text, std::wstring_view tip, win::Event onClick)
{
    // With a count of 3, the buttons take columns 0 to 2, and a fourth throws.
    if (m_added == m_count)
        throw std::logic_error("The box has no room for another test action");
    return m_page.AddButton(id, text, layout::Column(m_area, m_added++, m_count), tip, std::move(onClick),
                            CPage::kStartsDisabled);
}
