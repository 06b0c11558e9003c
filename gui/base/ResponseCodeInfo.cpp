/*
 * Copies the attributes of a response code document into the fields one after another and turns an
 * exception on the way into false. The fields before that point then have their new values, the
 * later ones still their old.
 */
#include "gui/base/ResponseCodeInfo.h"

#include "common/Conversions.h"
#include "platform/xml/Xml.h"

bool CResponseCodeInfo::Read(std::wstring_view document)
{
    try {
        const xml::Node info = xml::Document::Parse(document).Select(L"ResponseCodeInfo");
        commandNumber = CConversions::to_uchar(info.AttributeOr(L"commandNumber"));
        commandTransaction = CConversions::to_uchar(info.AttributeOr(L"commandTransaction"));
        responseCode = CConversions::to_uchar(info.AttributeOr(L"responseCode"));
        description = info.AttributeOr(L"responseCodeDescription");
        help = info.AttributeOr(L"responseCodeHelp");
        // Converted last, so the description and help are already set if this value can't be read.
        responseCodeType = CConversions::to_uchar(info.AttributeOr(L"responseCodeType"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
