/*
 * Drives one valve test page at a time as its user would and reads back what its window shows.
 * Open must come first: it stores the page's control ids, which the other helpers use to find the
 * buttons and texts. So one test body can run on each of the four pages.
 */
#pragma once

#include "platform/system/File.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/Bench.h"

#include <gmock/gmock.h>

#include <algorithm>

// What the tests of the four valve test pages share.
class ValveTestBench : public testing::Test {
public:
    // Filled by position, so a new member must keep the order of the tables below. An id counts
    // only together with its page: 466 is Apply on the multi-step page, but a list on the ramp
    // page.
    struct Page {
        int view, apply, start, abort, status, chart, clear, save, load;

        // GoogleTest finds this by argument-dependent lookup and prints the view id instead of raw
        // bytes.
        friend void PrintTo(const Page& page, std::ostream* out) { *out << page.view; }
    };

    static constexpr Page kMultiStep{2070, 466, 516, 525, 521, 301, 698, 696, 697};
    static constexpr Page kSmallStep{2071, 900, 901, 903, 929, 951, 911, 909, 910};
    static constexpr Page kRamp{2080, 534, 535, 549, 539, 949, 695, 693, 694};
    static constexpr Page kPartialStroke{2090, 566, 567, 574, 575, 950, 469, 692, 468};

protected:
    static constexpr int kDiagnostics = 2007;
    static constexpr int kInService = 240;
    static constexpr int kOutOfService = 241;
    static constexpr int kAborted = 2; // the positioner's test status
    static constexpr int kRunning = 3;
    static constexpr int kFailed = 4;
    static constexpr positioner::Subject kTestControl = positioner::Group(13);
    static constexpr positioner::Subject kResults = positioner::Array(210);
    static constexpr positioner::Subject kPositions = positioner::Array(211);

    void Open(const Page& opened, int serviceMode = kOutOfService)
    {
        page = opened;
        // Set before the page is shown, so that its first reads find this mode.
        bench.device.Set("ServiceMode", serviceMode);
        bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
        bench.ShowPage(page.view);
        Pass(std::chrono::seconds(2));
    }

    void Click(int id)
    {
        frame::Click(bench[id]);
        bench.Settle();
    }

    void ApplyAndStart()
    {
        Click(page.apply);
        Click(page.start);
    }

    void Pass(std::chrono::seconds time) { bench.Advance(time, time); }

    void PassUntilTheTestEnds()
    {
        // A timeout fails the test but returns only from this helper; the test body goes on.
        ASSERT_TRUE(bench.AdvanceUntil([&] { return !IsEnabled(page.abort); }, std::chrono::minutes(2),
                                       std::chrono::seconds(10)));
    }

    bool IsEnabled(int id) { return IsWindowEnabled(bench[id]); }
    std::wstring Text(int id) { return frame::TextOf(bench[id]); }
    std::vector<std::wstring> Lines(int list) { return frame::TextsIn(bench[list]); }

    // "OK", "running" (when it isn't between two blinks), "aborted" or none of them
    std::string Lamps()
    {
        std::string lit;
        // The lamps have the ids 699, 700 and 701 on each page. Names of lit lamps are joined, so
        // a result of "OK" also proves the other two dark.
        for (int id = 699; const char* name : {"OK", "running", "aborted"})
            lit += Text(id++).starts_with(L"on") ? name : "";
        return lit;
    }

    bool FrameShowed(std::wstring_view text)
    {
        return std::ranges::any_of(bench.dtm.Frame().CallsTo(L"UserDialog"),
                                   [&](const auto& arguments) { return arguments.back().find(text) != text.npos; });
    }

    // The file that Save writes
    std::string Save(const std::wstring& name = L"chart.txt")
    {
        // Queued before the click, which opens the dialog that takes it.
        bench.dialogs.answers = {std::filesystem::path(folder / name)};
        Click(page.save);
        // A file that can't be read gives an empty string, not a failure here.
        return sys::ReadWholeFile(folder / name).value_or("");
    }

    void Load(const std::wstring& name = L"chart.txt")
    {
        bench.dialogs.answers = {std::filesystem::path(folder / name)};
        Click(page.load);
    }

    // Declared before the bench and so destroyed after it.
    TemporaryFolder folder;
    frame::Bench bench;
    Page page{};
};
