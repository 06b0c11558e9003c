/*
 * Reads the UI layout from the installation folder and keeps it as text, which is parsed and
 * translated anew for each request. Builders in the same process share the texts through a map
 * behind a mutex, so a later builder for the same file does not touch the disk.
 */
#include "core/devicemodel/services/LayoutBuilder.h"

#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"

#include <map>
#include <mutex>

namespace {

// The layouts that have been read and validated, by their file: the same for every DTM.
std::mutex g_mutex;
std::map<std::filesystem::path, std::wstring> g_validated;

} // namespace

CLayoutBuilder::CLayoutBuilder(const std::filesystem::path& installationFolder)
{
    const std::filesystem::path file = installationFolder / L"XML" / L"UILayout.xml";
    {
        // Held for the lookup alone, not for the load. Two threads may therefore read the same
        // file at once, and emplace then keeps the text that came first.
        const std::scoped_lock lock(g_mutex);
        if (const auto found = g_validated.find(file); found != g_validated.end()) {
            m_layout = found->second;
            return;
        }
    }
    CXMLLoader& loader = CGlobals::GetXMLLoader();
    const bool validated = loader.HasSchemas();
    const xml::Node layout = loader.LoadFromFile(file, true).Select(L"//UILayoutDescription");
    if (!layout)
        throw CBaseException(LanguageText(L"ID_ERROR_NOPUILAYOUTFILE") + L" (" + file.wstring() + L")");
    m_layout = layout.Xml();
    // A layout read without schemas is used but not shared, so the next builder reads the file
    // again and can still validate it.
    if (validated) {
        const std::scoped_lock lock(g_mutex);
        g_validated.emplace(file, m_layout);
    }
}

xml::Document CLayoutBuilder::GetLayoutDescription() const
{
    // The translation changes only this fresh document; m_layout keeps its language keys for the
    // next call.
    xml::Document layout = xml::Document::Parse(m_layout);
    CTranslator::TranslateAttributeValues(layout);
    return layout;
}
