// The files that the pages load.

#include "common/ToNumber.h"
#include "gui/base/ViewId.h"
#include "platform/system/File.h"
#include "tools/frame/Bench.h"
#include "tools/soak/Damage.h"
#include "tools/soak/Trials.h"
#include "tools/tour/Stops.h"

namespace soak {
namespace {

// A page with the ids of the two buttons that Desk clicks: one saves the page's data to a file,
// the other loads such a file back.
struct FilePage {
    ViewId view;
    int save;
    int load;
};

constexpr FilePage kFilePages[] = {
    {ViewId::Trends, 481, 482},        {ViewId::RampTest, 693, 694},   {ViewId::MultiStepTest, 696, 697},
    {ViewId::SmallStepTest, 909, 910}, {ViewId::DataLogger, 592, 467}, {ViewId::PartialStrokeTest, 692, 468},
};

// A page that shows data, and a file for it.
class Desk {
public:
    Desk(frame::Bench& bench, const FilePage& page) : m_bench(bench), m_page(page)
    {
        bench.ShowPage(ToNumber(page.view));
        tour::BringToLife(bench, ToNumber(page.view));
        // A recording of the logger's shortest duration may have ended with the last sample.
        if (constexpr int kStopLogging = 465; page.view == ViewId::DataLogger && IsWindowEnabled(bench[kStopLogging]))
            frame::Click(bench[kStopLogging]);
    }

    ~Desk() { DeleteFileW(m_file.c_str()); }

    // Empty when the page has nothing to save.
    std::string Save()
    {
        // The old file goes first. If the button is disabled or the save writes nothing, the read
        // below then finds no file and gives an empty string, not the content of an earlier save
        // or load.
        DeleteFileW(m_file.c_str());
        if (IsWindowEnabled(m_bench[m_page.save]))
            Click(m_page.save);
        return sys::ReadWholeFile(m_file).value_or("");
    }

    // False when a second dialog tells of a failure.
    bool Load(std::string_view content)
    {
        if (!sys::WriteWholeFile(m_file, content))
            throw std::runtime_error("The file can't be written");
        Click(m_page.load);
        // Paints at once what the load has invalidated, child windows included, so that drawing
        // the loaded data belongs to this step and not to a later one.
        RedrawWindow(m_bench.GetView().Page(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Click empties the list beforehand, so the single entry is the file dialog itself. No
        // dialog at all counts as a failure too.
        return m_bench.dialogs.seen.size() == 1;
    }

private:
    void Click(int button)
    {
        m_bench.dialogs.seen.clear();
        // The answer must be in place before the click, because the file dialog asks for it while
        // the click is being handled.
        m_bench.dialogs.answers = {m_file};
        frame::Click(m_bench[button]);
        m_bench.Settle();
    }

    frame::Bench& m_bench;
    const FilePage m_page;
    // The process id keeps two runs at the same time apart. Desks of one process share the path,
    // so only one may be alive at a time.
    const std::filesystem::path m_file =
        std::filesystem::temp_directory_path() / (L"soak" + std::to_wstring(GetCurrentProcessId()) + L".dat");
};

// Carries each byte in a wide character and cuts it back to its low byte afterwards. A byte 0xE9
// survives even if it widens to 0xFFE9, while a unit 0x0416 put in by the damage ends as 0x16.
std::string Damaged(Run& run, const std::string& content)
{
    std::wstring text(content.begin(), content.end());
    Damage(run, text);
    return {text.begin(), text.end()};
}

} // namespace

void DamageFiles(Run& run)
{
    constexpr int kFilesPerPage = 40;
    frame::Bench bench;
    bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    tour::PrepareDevice(bench);

    std::optional<Desk> desk;
    std::string sound, shown;
    for (std::size_t visits = 0; run.Next();) {
        // Steps 1, 41, 81 and so on turn to the next page; with six pages, step 241 is back at the
        // first. The desk is empty until this branch has run, so the first step must enter it.
        if (run.Step() % kFilesPerPage == 1) {
            const FilePage& page = kFilePages[visits++ % std::size(kFilePages)];
            run.Doing("filling page " + std::to_string(ToNumber(page.view)));
            // emplace destroys the old desk before it builds the new one, so the old destructor
            // can't delete the new desk's file.
            sound = desk.emplace(bench, page).Save();
            run.Require(!sound.empty() && desk->Load(sound), "the page doesn't load what it saves");
            // The baseline is what the page saves after a load, not the first save, so a
            // difference that loading itself makes isn't blamed on a refused file.
            shown = desk->Save();
        }
        const std::string damaged = Damaged(run, sound);
        run.Doing("loading " + Printable(std::wstring(damaged.begin(), damaged.end())));
        const bool loaded = desk->Load(damaged);
        run.Count(loaded ? "loaded" : "refused");
        // The new save becomes the baseline for the next step whether or not the file was loaded,
        // since a loaded one may rightly change the chart.
        const std::string before = std::exchange(shown, desk->Save());
        run.Require(loaded || shown == before, "a refused file has changed the chart");
    }
}

} // namespace soak
