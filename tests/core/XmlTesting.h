#pragma once

#include "core/infrastructure/BaseException.h"
#include "platform/xml/Xml.h"

#include <gmock/gmock.h>

#include <string>

// A tree on one line, without its namespace declarations: "a[x=1](b c[y=2])".
inline std::wstring Outline(const xml::Node& element)
{
    const auto list = [](const std::vector<xml::Node>& nodes, const wchar_t* brackets, auto describe) {
        std::wstring text;
        for (const xml::Node& node : nodes)
            text += (text.empty() ? brackets[0] : L' ') + describe(node);
        return text.empty() ? text : text + brackets[1];
    };
    return element.Name() +
           list(element.Attributes(), L"[]", [](const xml::Node& a) { return a.Name() + L'=' + a.Text(); }) +
           list(element.Children(), L"()", [](const xml::Node& child) { return Outline(child); });
}

inline std::wstring Outline(const std::wstring& text, std::wstring_view path = L"/*")
{
    return Outline(xml::Document::Parse(text).Select(path));
}

// An FDT document of the schema, with the usual prefixes declared.
inline std::wstring FdtDocument(const std::wstring& schema, const std::wstring& content,
                                const std::wstring& attributes = {})
{
    return L"<FDT xmlns='x-schema:" + schema + L".xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' " +
           L"xmlns:appId='x-schema:FDTApplicationIdSchema.xml' " + attributes + L">" + content + L"</FDT>";
}

// Matches a function that throws this error of the core.
template <class Details = decltype(testing::_)>
auto Raises(ErrorCode code, Details details = testing::_)
{
    return testing::Throws<CBaseException>(testing::AllOf(testing::Property(&CBaseException::GetErrorCode, code),
                                                          testing::Property(&CBaseException::GetDetails, details)));
}
