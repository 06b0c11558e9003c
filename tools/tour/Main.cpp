// Opens every page of the navigation tree, saves its picture, and fails on the defects that it finds.
//
//     tour <folder> <current|older> [view id...]
//
// The pictures of the older positioner are named <view id>-older.png.

#include "platform/com/Apartment.h"
#include "tools/frame/Picture.h"
#include "tools/frame/ui/Inspection.h"
#include "tools/tour/AlarmStops.h"
#include "tools/tour/Stops.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

struct Itinerary {
    std::filesystem::path folder;
    positioner::Profile profile;
    std::vector<int> pages; // none: all
};

std::size_t Visit(frame::Bench& bench, const Itinerary& itinerary, int viewId)
{
    viewId == tour::kAlarmInformationPage ? tour::OpenAlarmInformation(bench) : bench.ShowPage(viewId);
    tour::BringToLife(bench, viewId);

    const std::wstring name =
        std::to_wstring(viewId) + (itinerary.profile == positioner::Profile::Older ? L"-older" : L"");
    frame::SavePicture(bench.GetView().Window(), itinerary.folder / (name + L".png"));
    const std::vector<std::wstring> defects = frame::FindDefects(bench.GetView().Window());
    for (const std::wstring& defect : defects)
        std::printf("%ls: %ls\n", name.c_str(), defect.c_str());
    return defects.size();
}

bool Tour(const Itinerary& itinerary)
{
    frame::Bench bench({.profile = itinerary.profile});
    tour::PrepareDevice(bench);
    std::vector<int> pages = bench.Start().TreePages();
    pages.push_back(tour::kAlarmInformationPage);
    if (!itinerary.pages.empty())
        std::erase_if(pages, [&](int page) { return std::ranges::count(itinerary.pages, page) == 0; });

    std::size_t defects = 0;
    for (const int page : pages)
        defects += Visit(bench, itinerary, page);
    std::printf("%zu pages, %zu defects\n", pages.size(), defects);
    return defects == 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::span arguments(argv, argc);
    if (arguments.size() < 3) {
        std::fputs("usage: tour <folder> <current|older> [view id...]\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        const bool older = arguments[2] == std::wstring_view(L"older");
        Itinerary itinerary{arguments[1], older ? positioner::Profile::Older : positioner::Profile::Current};
        for (const wchar_t* page : arguments.subspan(3))
            itinerary.pages.push_back(std::stoi(page));

        const com::Apartment apartment;
        return Tour(itinerary) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        std::printf("The tour ended early: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
