/*
 * Translates between the views' XML and the structs of the bulk transfers: a request document
 * becomes a frame id, a data id and hexadecimal text, and a moved frame's description becomes a
 * response document.
 */
#include "core/controller/bulk/BulkDocuments.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"

#include <exception>

IRSFrameRequest IRSFrameRequest::FromXml(std::wstring_view text)
{
    try {
        const xml::Node request = CGlobals::GetXMLLoader().LoadFromString(text).Select(L"//BulkUpDownLoadRequest");
        const std::uint8_t frame = CConversions::to_byte(request.AttributeOr(L"frameId"));
        const std::uint8_t dataId = CConversions::to_byte(request.AttributeOr(L"dataId"));
        // The test precedes the cast: an even id, or one above DownloadArray's, becomes a group
        // read but keeps its data id.
        const bool isRequest = frame % 2 == 1 && frame <= ToNumber(BulkFrame::DownloadArray);
        return {isRequest ? BulkFrame{frame} : BulkFrame::ReadGroup, dataId, request.AttributeOr(L"data")};
    } catch (const std::exception&) {
        return {};
    }
}

std::wstring BulkResponse::ToXml() const
{
    const auto number = [](const std::wstring& name, std::size_t value) {
        return L" " + name + L"=\"" + std::to_wstring(value) + L"\"";
    };
    // writeStatus is a constant and tells nothing of the outcome, which reaches the views as the
    // update code.
    return L"<BulkUpDownLoadResponse" + number(L"frameId", frameId) + number(L"sequenceId", sequenceId) +
           number(L"dataId", dataId) + L" data=\"" + xml::Escape(data) + L"\"" + number(L"dataSize", dataSize) +
           number(L"frameDataSize", frameDataSize) + number(L"frameDataProcessed", frameDataProcessed) +
           number(L"writeStatus", 1) + L"/>";
}
