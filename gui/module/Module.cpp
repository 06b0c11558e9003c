// The exports of ZarnDTMGUI.dll.
#include "gui/shell/GenericView.h"
#include "platform/com/Exports.h"

namespace {

// kControlKeys spells this number out as text under MiscStatus\1, where the compiler can't compare
// it with the constant. The assertion stops the build when kMiscStatus changes and the text would
// fall behind.
static_assert(win::ActiveXControl::kMiscStatus == 131473);

constexpr com::ClassKey kControlKeys[] = {
    {L"Programmable"},
    {L"Control"},
    {L"ToolboxBitmap32", L"%MODULE%, 102"},
    {L"MiscStatus", L"0"},
    {L"MiscStatus\\1", L"131473"},
    {L"Version", L"1.0"},
};

const com::Class kClasses[] = {
    {__uuidof(GenericView), com::Construct<CGenericView>, L"GenericView Class", CGenericView::kProgId, kControlKeys},
};

const com::Server kBrillDTMGUIModule{L"ZarnDTMGUI", L"{3E529E18-E006-414F-AE57-9079B897F010}", kClasses};

} // namespace

COM_SERVER_EXPORTS(kBrillDTMGUIModule)
