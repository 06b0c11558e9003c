#pragma once

#include "gui/views/common/Page.h"
#include "gui/views/common/ViewHeader.h"

// A page with the common header. Its own windows go into layout::kContent; it scrolls when they don't fit its pane.
//
//     class CHistogramView final : public CDevicePage {
//     public:
//         explicit CHistogramView(const ViewContext& context)
//             : CDevicePage(context, {.title = L"HISTOGRAM", .back = ViewId::Diagnostics})
//         {}
//
//     private:
//         void OnActivate() override { m_firstRead.StartOnce(1s); }
//         void Read()
//         {
//             LockNavigation(true);
//             Send(Request::ReadArray(BulkArray::Histogram), [this](const RequestResult& result) {
//                 LockNavigation(false);
//                 result ? ShowBars(result.data) : m_status.SetError(result.message);
//             });
//         }
//
//         win::Rect m_box = AddGroup(L"Bars", layout::Band(layout::kContentTop, 400));
//         EditRow m_total = AddEditRow(kTotalId, L"Total:", layout::Row(m_box, 0), {.unit = L"h"});
//         CStatusLine& m_status = Add<CStatusLine>(kStatusId, layout::LeftOfButtons(kButtons, 1));
//         win::Button& m_read = AddButton(kReadId, L"Read", kReadPlace, L"{READ}", [this] { Read(); });
//         win::Timer& m_firstRead = AddTimer([this] { Read(); });
//     };
class CDevicePage : public CPage {
public:
    CDevicePage(const ViewContext& context, const HeaderOptions& header) : CPage(context), m_header(*this, header) {}

    void Activate() final;
    void Deactivate() final;
    void OnNotification(UpdateCode code, std::wstring_view text) final;

    CViewHeader& Header() { return m_header; }

protected:
    // A readable alarm description, which the header has taken in already.
    virtual void OnAlarms(const CAlarmsDescription&) {}
    // A description that the page refuses as a whole leaves its header as it was too.
    virtual bool TakesAlarms(const CAlarmsDescription&) const { return true; }

private:
    CViewHeader m_header;
};
