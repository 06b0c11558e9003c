#include "gui/views/diagnostics/history/HistogramView.h"

#include "gui/views/diagnostics/ChartFiles.h"
#include "gui/views/diagnostics/history/HistoryLayout.h"
#include "platform/instruments/BitmapFile.h"

using namespace history;
using namespace layout;

namespace {

enum : int { kStatusId = 325, kProgressId = 326, kBarsId = 680, kUploadId = 691, kSaveId = 692 };

constexpr std::size_t kBandCount = 16;
constexpr int kProgressPerFrame = 50;
constexpr FileKind kPictureFile{L"Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*|", L"bmp", L"Save Histogram As"};

// Signed words in tenths of a percent
std::vector<double> DecodeHistogram(ByteSpan data)
{
    std::vector<double> percentages;
    for (; data.size() >= 2; data = data.subspan(2))
        percentages.push_back(static_cast<std::int16_t>(data[0] << 8 | data[1]) / 10.0);
    return percentages;
}

} // namespace

CHistogramView::CHistogramView(const ViewContext& context)
    : CDevicePage(context, HeaderOf(L"HISTOGRAM")),
      m_bars(Add<instruments::BarDisplay>(
          kBarsId, kDisplayArea,
          instruments::BarOptions{L"TRAVEL HISTOGRAM", L"Occurences [%]", L"Position  [%]", kBandCount})),
      m_progress(Add<win::ProgressBar>(kProgressId, kProgress)), m_status(Add<CStatusLine>(kStatusId, StatusPlace(2))),
      m_upload(
          AddButton(kUploadId, L"Upload", ButtonAt(kActions, 0, 2), L"{HISTOGRAM_UPLOAD_HELP}", [this] { Upload(); })),
      m_save(AddButton(kSaveId, L"Save", ButtonAt(kActions, 1, 2), L"{HISTOGRAM_SAVE_HELP}", [this] { Save(); }))
{
    AddGroup(L"Actions", kActionsBox);
}

void CHistogramView::OnActivate()
{
    m_status.SetText({});
    m_progress.SetPosition(0);
    EnableButtons();
}

// A new line or another address may lead to another positioner: the bars shown, and those of an upload under way, are
// the last one's.
void CHistogramView::OnDeviceMayHaveChanged()
{
    LeaveRequests();
    m_bars.Clear();
    OnActivate();
}

void CHistogramView::EnableButtons()
{
    m_upload.Enable(CanEdit() && !IsBusy());
    m_save.Enable(CanEdit() && !IsBusy());
}

void CHistogramView::Upload()
{
    m_status.SetText(L"Upload Started");
    m_bars.Clear();
    Send(
        Request::ReadArray(BulkArray::Histogram), [this](const RequestResult& result) { OnUploaded(result); },
        [this](std::size_t, std::size_t) { m_progress.SetPosition(m_progress.Position() + kProgressPerFrame); });
    EnableButtons();
}

void CHistogramView::OnUploaded(const RequestResult& result)
{
    m_progress.SetPosition(0);
    EnableButtons();
    const std::vector<double> percentages = DecodeHistogram(result.data);
    if (!result || percentages.size() < kBandCount)
        return m_status.SetError(L"Upload Failed. " + (result ? Translate(L"{ARRAY_TOO_SHORT}") : result.message));
    m_status.SetText(L"Upload Finished");
    m_bars.SetValues(percentages);
}

// A picture of the bars shown as Save is pressed: another positioner may come to answer while the file is chosen, and
// the page then clears them.
void CHistogramView::Save()
{
    const std::vector<double> shown(m_bars.Values().begin(), m_bars.Values().end());
    SaveFile(*this, kPictureFile, [this, &shown](const std::filesystem::path& file) {
        const std::vector<double> now(m_bars.Values().begin(), m_bars.Values().end());
        m_bars.SetValues(shown);
        const bool saved = instruments::SaveBitmapFile(m_bars, file);
        m_bars.SetValues(now);
        return saved;
    });
}
