// Tries the registered DLLs with damaged inputs, bad lines and many lives.
//
//     soak <trial> <steps | minutes followed by "min"> <seed>
//
// The same seed gives the same inputs again. With SOAK_TRACE set, each is printed before it is tried.

#include "platform/com/Apartment.h"
#include "tools/soak/Trials.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

struct Trial {
    std::wstring_view name;
    void (*carryOut)(soak::Run&);
};

constexpr Trial kTrials[] = {
    {L"streams", soak::DamageStreams},
    {L"documents", soak::DamageFrameDocuments},
    {L"values", soak::DamageValues},
    {L"channel", soak::DamageChannelDocuments},
    {L"answers", soak::DamageAnswers},
    {L"files", soak::DamageFiles},
    {L"pages", soak::UsePages},
    {L"rounds", soak::LiveAndRelease},
    {L"holdings", soak::KeepTheDeviceTrue},
};

soak::Extent ToExtent(const wchar_t* text)
{
    const int number = _wtoi(text);
    if (std::wstring_view(text).ends_with(L"min"))
        return {.time = std::chrono::minutes(number)};
    return {.steps = number};
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::span arguments(argv, argc);
    const Trial* trial = std::ranges::find(kTrials, argc == 4 ? arguments[1] : L"", &Trial::name);
    if (trial == std::end(kTrials) || _wtoi(arguments[2]) <= 0) {
        std::fputs("usage: soak <streams|documents|values|channel|answers|files|pages|rounds|holdings> <steps|Nmin> "
                   "<seed>\n",
                   stderr);
        return EXIT_FAILURE;
    }

    const com::Apartment apartment;
    soak::Run run(soak::Printable(trial->name), ToExtent(arguments[2]), std::wcstoul(arguments[3], nullptr, 10));
    try {
        trial->carryOut(run);
    } catch (const std::exception& error) {
        run.Fail(error.what());
    }
    run.Report("passed");
    return EXIT_SUCCESS;
}
