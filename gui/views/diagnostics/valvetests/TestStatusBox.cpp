/*
 * Shows the state of a test as three lamps, a progress bar and a text in one group box. Light
 * touches only the lamps and the blink timer, while each change of text goes through SetText,
 * which also hides the bar and resets both flags. Whoever needs the bar or a flag must therefore
 * set it after the text. The flags record why the present text is there, and so whether a
 * successful poll or a new line removes it.
 */
#include "gui/views/diagnostics/valvetests/TestStatusBox.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

#include <algorithm>

using namespace std::chrono_literals;
using instruments::Lamp;
namespace palette = instruments::palette;

namespace {

enum : int { kOkLampId = 699, kInProgressLampId, kAbortedLampId };

constexpr win::Rect kBox = layout::Inside(test_layout::kStatus);
constexpr win::Size kLampSize{22, 12};
constexpr int kLampPitch = 17;
constexpr win::Rect kProgress{kBox.x, kBox.y + 3 * kLampPitch + 2, kBox.width, 8};
constexpr win::Rect kText{kBox.x, kProgress.Bottom() + 3, kBox.width, kBox.Bottom() - kProgress.Bottom()};

Lamp& AddLamp(CPage& page, int id, std::wstring_view caption, COLORREF color)
{
    // The row follows from the distance to the first id, so the ids must stay consecutive and in
    // display order: 701 lands two rows down, 34 below the top of the box.
    const int y = kBox.y + (id - kOkLampId) * kLampPitch;
    const win::Rect place{kBox.x, y + 2, kLampSize.width, kLampSize.height};
    Lamp& lamp = page.Add<Lamp>(id, place, Lamp::Shape::Rectangular);
    lamp.SetColor(color);
    const int x = place.Right() + layout::kGap;
    page.AddLabel(caption, {x, y, kBox.Right() - x, layout::kTextHeight}, SS_CENTERIMAGE);
    return lamp;
}

} // namespace

CTestStatusBox::CTestStatusBox(CPage& page, int textId, int progressId, std::wstring_view abortedCaption)
    : m_ok(AddLamp(page, kOkLampId, L"Test OK", palette::kGood)),
      m_inProgress(AddLamp(page, kInProgressLampId, L"Test In Progress", palette::kWarning)),
      m_aborted(AddLamp(page, kAbortedLampId, abortedCaption, palette::kAlarm)),
      m_progress(page.Add<win::ProgressBar>(progressId, kProgress, CPage::kStartsHidden)),
      m_text(page.Add<CStatusLine>(textId, kText)),
      m_blink(page.AddTimer([this] { m_inProgress.SetOn(!m_inProgress.IsOn()); }))
{
    page.AddGroup(L"Test Status", test_layout::kStatus);
    m_text.ModifyStyle(SS_CENTERIMAGE | SS_ELLIPSISMASK | SS_TYPEMASK, SS_LEFT); // wraps
}

void CTestStatusBox::Light(TestLamp lamp)
{
    m_lit = lamp;
    m_ok.SetOn(lamp == TestLamp::Ok);
    m_inProgress.SetOn(lamp == TestLamp::InProgress);
    m_aborted.SetOn(lamp == TestLamp::Aborted);
    // The timer toggles the lamp that was just lit. In any other state it must stop, or its next
    // tick would light that lamp again beside the right one.
    lamp == TestLamp::InProgress ? m_blink.Start(500ms) : m_blink.Stop();
}

void CTestStatusBox::SetText(std::wstring_view text)
{
    m_showsFailedPoll = false;
    m_lasting = false;
    m_progress.Show(false);
    m_text.SetText(text);
}

void CTestStatusBox::SetError(std::wstring_view text)
{
    SetText({});
    m_text.SetError(text);
}

void CTestStatusBox::Clear()
{
    Light(TestLamp::None);
    SetText({});
}

void CTestStatusBox::SetLastingError(std::wstring_view text)
{
    SetError(text);
    m_lasting = true;
}

void CTestStatusBox::ClearForNewLine()
{
    Light(TestLamp::None);
    if (!m_lasting)
        SetText({});
}

bool CTestStatusBox::CheckPoll(const RequestResult& result)
{
    // A failure is shown only where no text stands, so it never replaces an earlier message, and a
    // success removes only what a failed poll has put there.
    if (!result && m_text.Text().empty()) {
        SetError(result.message);
        m_showsFailedPoll = true;
    } else if (result && m_showsFailedPoll) {
        SetText({});
    }
    return static_cast<bool>(result);
}

ProgressHandler CTestStatusBox::BeginUpload(std::wstring_view text, std::size_t bytes)
{
    SetText(text);
    m_progress.SetPosition(0);
    m_progress.Show();
    return [this, bytes](std::size_t done, std::size_t total) {
        // With 400 bytes wanted of a total of 1000, 100 done gives 25 and 600 done stays at 100.
        // The minimum of 1 avoids a division by zero when nothing is expected.
        const int wanted = static_cast<int>(std::max<std::size_t>(std::min(bytes, total), 1));
        m_progress.SetPosition(MulDiv(std::min(static_cast<int>(done), wanted), 100, wanted));
    };
}
