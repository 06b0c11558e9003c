#pragma once

#include "gui/shell/ShellIds.h"
#include "tools/frame/Bench.h"

#include <gmock/gmock.h>

#include <algorithm>

inline constexpr int kCalibrationMenu = 2098;
inline constexpr std::wstring_view kNoAnswer = L"The device refused or gave no valid answer.";

// A bench with short words for what the tests of the calibration pages do all the time.
struct CalibrationBench : frame::Bench {
    using Bench::Bench;

    void Click(int id)
    {
        frame::Click((*this)[id]);
        Settle();
    }

    // Before the page has heard of any answer that is on its way
    void LeaveAtOnce()
    {
        GetView().SelectPage(kCalibrationMenu);
        Settle();
    }

    // As a hasty user and a hasty frame do it: what is queued has had no time to go out
    void CloseAndDisconnect()
    {
        frame::Click(CloseButton());
        ASSERT_TRUE(CloseView());
        dtm.Disconnect();
    }

    std::wstring Text(int id) { return frame::TextOf((*this)[id]); }

    // Those of the windows that the user can operate
    std::vector<int> Usable(std::vector<int> ids)
    {
        std::erase_if(ids, [this](int id) { return !IsWindowEnabled((*this)[id]) || !IsWindowVisible((*this)[id]); });
        return ids;
    }

    HWND CloseButton()
    {
        constexpr int kClose = 200;
        return frame::FindById(frame::FindById(GetView().Window(), shell_id::kActionArea), kClose);
    }

    // The data of the group writes since the last call, each from its group id on: "1E01"
    std::vector<std::string> TakeGroupWrites()
    {
        constexpr std::string_view kGroupWrite = "250 03";
        std::vector<std::string> writes;
        for (const std::string& request : channel->TakeTraffic()) {
            if (request.starts_with(kGroupWrite))
                writes.push_back(request.substr(kGroupWrite.size() + 2));
        }
        return writes;
    }
};
