#pragma once

#include "platform/system/File.h"
#include "tests/support/Memory.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/Bench.h"

#include <gmock/gmock.h>

#include <algorithm>

// What the tests of the diagnostics page, the trends, the histogram, the data logger and the event log share.
class HistoryBench : public testing::Test {
protected:
    enum : int { kDiagnostics = 2007, kDataLogger = 2030, kTrends = 2040, kHistogram = 3000, kEventLog = 5001 };

    explicit HistoryBench(const frame::BenchOptions& options = {}) : bench(options) { AllowDialogs(true); }

    void AllowDialogs(bool allowed)
    {
        bench.dtm.Ask(&IDtm::PrivateDialogEnabled, allowed ? VARIANT_TRUE : VARIANT_FALSE);
    }

    void Click(int id)
    {
        frame::Click(bench[id]);
        bench.Settle();
    }

    // Clicks Save or Load, and names the file.
    void ClickWithFile(int id, const std::wstring& path)
    {
        bench.dialogs.answers = {std::filesystem::path(path)};
        Click(id);
    }

    static constexpr std::size_t kMostMemoryToLoad = std::size_t{160} << 20; // far less than HugeFile holds

    // How much more memory the frame has taken at its most while the page loaded the file: a page reads no more of a
    // file than it can use.
    std::size_t MemoryToLoad(int id, const std::wstring& path)
    {
        const std::size_t before = PeakProcessMemory();
        ClickWithFile(id, path);
        return PeakProcessMemory() - before;
    }

    // Which can't succeed
    void SaveOverOpenFile(int id)
    {
        const sys::Handle open = sys::OpenForAppending(file);
        bench.dialogs.answers = {std::filesystem::path(file), IDYES};
        Click(id);
    }

    // A file of more bytes than the frame has memory left, as one chosen among all files may be: zeros never written.
    // Reading it all would hold the frame up for long, and leave its other threads no memory meanwhile.
    std::wstring HugeFile()
    {
        const std::wstring huge = folder / L"huge.dat";
        const sys::Handle file(CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        constexpr LONGLONG kMegabyte = 1LL << 20;
        const LARGE_INTEGER size{.QuadPart = 3500 * kMegabyte};
        EXPECT_TRUE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));
        return huge;
    }

    void Pass(std::chrono::seconds time, std::chrono::seconds step = std::chrono::seconds(2))
    {
        bench.Advance(time, step);
    }

    std::wstring Text(int id) { return frame::TextOf(bench[id]); }

    // The frame hands the DTM a new line, on which another positioner of the kind answers.
    void GoToAnotherPositioner()
    {
        bench.dtm.Disconnect();
        bench.device.Set("DeviceId", 0x054321);
        bench.dtm.Connect(bench.channel.Get());
        bench.Settle();
    }

    // The frame moves the DTM to another address as the positioner answers a request of the array.
    void MoveDuringTheUploadOf(int array)
    {
        bench.device.Inject([this](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                            positioner::Array(array), {.times = 1});
    }

    // Those of the controls that are enabled
    std::vector<int> Enabled(std::vector<int> ids)
    {
        std::erase_if(ids, [&](int id) { return !IsWindowEnabled(bench[id]); });
        return ids;
    }

    // Gives an array of the positioner these first words, and zeros after them.
    void SetWords(int array, std::initializer_list<int> words)
    {
        positioner::Bytes data;
        for (const int word : words)
            positioner::AppendWord(data, word);
        data.resize(bench.device.ArrayData(array).size());
        bench.device.SetArrayData(array, data);
    }

    TemporaryFolder folder;
    const std::wstring file = folder / L"saved.dat";
    frame::Bench bench;
};
