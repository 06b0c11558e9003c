/*
 * Loads the icons once, in the constructor, from the library beside the module or else by its bare
 * name, and afterwards only hands out handles that the object goes on owning.
 */
#include "gui/shell/SharedIcons.h"

#include "platform/system/Module.h"

namespace {

constexpr wchar_t kLibraryName[] = L"Pellune.dll";

} // namespace

CSharedIcons::CSharedIcons()
{
    const auto load = [](const wchar_t* file) { return LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE); };
    HMODULE library = load(sys::ModulePath().replace_filename(kLibraryName).c_str());
    if (!library)
        library = load(kLibraryName);
    if (!library)
        return;
    // An id is its own index, and slot 0 is never filled.
    for (int id = 1; id <= kLastId; ++id)
        m_icons[id] = win::LoadSmallIcon(library, id);
    FreeLibrary(library);
}

HICON CSharedIcons::GetIcon(IconId id) const
{
    const auto index = static_cast<std::size_t>(id);
    return index < m_icons.size() ? m_icons[index].get() : nullptr;
}
