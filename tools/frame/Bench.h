#pragma once

#include "platform/window/Window.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/frame/ui/User.h"
#include "tools/frame/ui/Windows.h"
#include "tools/frame/View.h"
#include "tools/positioner/Positioner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace frame {

struct BenchOptions {
    positioner::Profile profile = positioner::Profile::Current;
    std::wstring_view userLevel = L"planningEngineer";
    // Otherwise the DTM waits off the line, before the frame has told it its user, until Configure.
    bool configured = true;
    // The timers and the positioner's clock run by themselves too.
    bool realTime = false;
    // How long Settle waits for the DTM to come to rest. A silent device costs the DTM its real time-outs, and each
    // failed exchange makes it wait a second longer for the next answer, up to its longest wait.
    std::chrono::seconds patience{90};
};

// The whole system on one thread: a simulated positioner, the channel, a new DTM and, once it is opened, its user
// interface in a window. Whatever doesn't come about in time throws std::runtime_error.
//
// The timers of the user interface, the alarm poll and the positioner's clock stand still until Advance lets time pass.
class Bench {
public:
    static constexpr win::Size kViewSize{1200, 800};

    explicit Bench(const BenchOptions& options = {});
    // Beside another bench of this thread, on its line, with the device at that polling address, where the DTM is
    // moved before its first exchange. Each of the two settles both, and lets time pass for both. The other bench
    // outlives this one.
    Bench(Bench& line, std::uint8_t address, const BenchOptions& options = {});
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;
    ~Bench();

    // Tells the DTM of its user, and connects it.
    void Configure(std::wstring_view userLevel);

    positioner::Positioner device;
    const com::Ptr<HartChannel> channel;
    Dtm dtm;
    DialogResponder dialogs;

    // Opens the user interface and waits for nothing.
    View& OpenView(Function function = Function::OnlineParameterize);
    // Opens the user interface, unless it is open, and lets it start up to its navigation tree.
    View& Start();
    // Starts, selects the page in the tree and settles.
    void ShowPage(int viewId);
    // False, and it stays open, when the user interface refuses.
    bool CloseView();
    View& GetView() { return m_view.value(); }

    // The window with this id on the page that is shown.
    HWND operator[](int id) { return FindById(GetView().Page(), id); }

    // Waits until the DTM has done all that it was asked, and the user interface has heard of it and asks no more.
    void Settle();
    // Lets time pass for them, settling after each step.
    void Advance(std::chrono::milliseconds time, std::chrono::milliseconds step = kStep);
    // Advances until the condition holds. False when it doesn't within so much of the bench's time.
    [[nodiscard]] bool AdvanceUntil(const std::function<bool()>& condition,
                                    std::chrono::milliseconds limit = std::chrono::minutes(2),
                                    std::chrono::milliseconds step = kStep);

private:
    static constexpr std::chrono::milliseconds kStep{250};

    bool IsIdle() const;
    // This bench and the one beside it, if any
    std::vector<Bench*> Benches();
    // Holds the timers of the message windows that are not among these.
    void HoldTimersOfNewWindows(const std::vector<HWND>& others);

    std::chrono::seconds m_patience;
    bool m_realTime = false;
    win::Window m_window;
    std::vector<HWND> m_timerOwners;
    std::optional<View> m_view;
    Bench* m_beside = nullptr;
    std::optional<std::uint8_t> m_addressOnASharedLine;
};

} // namespace frame
