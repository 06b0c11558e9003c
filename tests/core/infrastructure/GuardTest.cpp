/*
 * Checks how Traced, Guard and GuardCom turn different kinds of exceptions into error codes,
 * texts, log entries and COM results. One table of thrown kinds feeds both the Traced and the
 * Guard tests, so a new kind needs a single row with the results of both. File positions are
 * replaced by "(here)" before comparing, so moving lines does not break a test. The last tests
 * cover where descriptions and COM error texts come from.
 */
#include "core/infrastructure/Guard.h"

#include "core/infrastructure/LanguageSupport.h"
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"
#include "platform/com/Ptr.h"
#include "platform/system/Encoding.h"
#include "tests/core/CapturedLog.h"

#include <gmock/gmock.h>

#include <regex>

using testing::EndsWith;
using testing::HasSubstr;

// Outside the unnamed namespace, so that their names read as those of the product do.
struct CThreeLevels {
    // The nested return type, the template below and the lambda within a lambda make the raw
    // function names long; the trace must still show plain names such as CThreeLevels::Inner.
    static std::pair<int, std::function<void(int)>> Inner(int) { throw CBaseException(ErrorCode::InvalidXml, L"<a"); }
    template <class T>
    void Middle(T) const
    {
        Traced([] { Inner(1); });
    }
    void operator()() const
    {
        [this] { Traced([&] { Middle(1); }); }();
    }
};

namespace {

struct Adapter : IBaseExceptionAdapter {
    std::uint16_t GetErrorCode() const override { return 0x230; }
    std::wstring GetLocation() const override { return L"elsewhere"; }
    std::wstring GetDetails() const override { return L"id 7"; }
};

template <class Body>
CBaseException Thrown(Body body)
{
    try {
        body();
    } catch (const CBaseException& error) {
        return error;
    }
    throw std::logic_error("nothing was thrown");
}

// With "(here)" for every line of this file.
std::string Placed(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"(\(tests/core/infrastructure/GuardTest\.cpp:\d+\))"), "(here)");
}

void ThrowIndexError()
{
    throw CBaseException(ErrorCode::InvalidIndex, L"9");
}

// 0x80047200 lies 0x7000 above 0x80040200, where the COM wrapper starts to count IDispatch errors,
// hence the number 28672.
const std::string kComReport = "Report:\nDescription: \nError Message: IDispatch error #28672\nSource: \n";

// The code, description and details are what Traced has to deliver; logged is what Guard writes
// after the line with the level.
const struct Kind {
    void (*raise)();
    int code;
    std::wstring description;
    std::string details;
    std::string logged;
} kKinds[] = {
    {ThrowIndexError, 0x201, L"Invalid index", "9", "{anonymous}::ThrowIndexError (here)\nInvalid index\n9\n"},
    {[] { com::Check(0x80047200); }, 0x225, L"Catched COM wrapper exception", kComReport,
     " (here)\nCOM exception\n" + kComReport + "\n"},
    {[] { throw std::wstring(L"Free text"); }, 0x200, L"Free text", "", " (here)\nFree text\n\n"},
    {[] { throw std::runtime_error("why"); }, 0x226, L"Catched standard C++ exception", "why",
     " (here)\nC++ Exception\nwhy\n"},
    {[] { throw Adapter(); }, 0x230, L"Unknown Parameter", "id 7",
     "elsewhere\nIBaseExceptionAdapter Exception, ErrorCode=560\nid 7\n"},
    {[] { throw 1; }, 0x204, L"Unknwon error", "", " (here)\nUnhandled Exception\n\n"},
};

TEST(Guard, TracedTurnsEachKindIntoItsCodeAndTexts)
{
    for (const Kind& kind : kKinds) {
        const CBaseException error = Thrown([&] { Traced(kind.raise); });
        EXPECT_EQ(static_cast<int>(error.GetErrorCode()), kind.code);
        EXPECT_EQ(error.GetDescription(), kind.description);
        EXPECT_EQ(sys::ToUtf8(error.GetDetails()), kind.details);
        EXPECT_THAT(Placed(sys::ToUtf8(error.GetLocation())), HasSubstr("::TestBody (here)"));
    }
}

TEST(Guard, TraceListsTheMethodsOutermostFirst)
{
    EXPECT_EQ(Placed(sys::ToUtf8(Thrown(CThreeLevels()).Format())), "CThreeLevels::operator() (here)\n"
                                                                    "CThreeLevels::Middle (here)\n"
                                                                    "CThreeLevels::Inner (here) Invalid XML format <a");
}

TEST(Guard, LogsEachKindOnceAndAnswersTheFailureValue)
{
    CapturedLog log;
    EXPECT_TRUE(Guard([] {}));
    EXPECT_EQ(Guard(-1, [] { return 5; }), 5);
    EXPECT_EQ(log.Take(), "");

    for (const Kind& kind : kKinds) {
        EXPECT_FALSE(Guard(kind.raise, L"FV-101"));
        const std::string entry = Placed(log.Take());
        // The entry is compared from the level to its end, so a second report of the same error
        // would fail the test.
        EXPECT_EQ(entry.substr(entry.find("Level")), "Level: 1, FV-101\n" + kind.logged);
    }
    EXPECT_EQ(Guard(-1, []() -> int { throw 1; }), -1);
}

TEST(Guard, HandsComCallersTheCodeAndTheDescription)
{
    CapturedLog log;
    EXPECT_EQ(GuardCom([] {}), S_OK);
    // The error code 0x201 goes into the low word of the result: 0x80040000 + 0x201.
    EXPECT_EQ(GuardCom(ThrowIndexError), static_cast<HRESULT>(0x80040201));
    EXPECT_THAT(Placed(log.Take()), EndsWith("::TestBody (here)\n" + kKinds[0].logged));

    com::Ptr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error object, which is how a COM caller reads the
    // description behind the code. The assertion ends the test before a null info could be used.
    ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
    com::Bstr description;
    info->GetDescription(description.Put());
    EXPECT_STREQ(description.Get(), L"Invalid index");
}

TEST(BaseException, PrefersTheLanguageText)
{
    // The key ends in the decimal code: 526, or 0x20E, is InvalidXml. Just this code gets a German
    // text, so 0x244 falls back to the built-in one and 0x245, which has neither, to a
    // placeholder.
    CGlobals::GetLanguageSupport().SetLanguageFromString(
        L"<r><languages><language lcid='1031' code='de'/></languages>"
        L"<t key='ERROR_TEXT_526'><locale code='de'>Kein XML</locale></t></r>",
        L"1031");
    EXPECT_EQ(CBaseException(ErrorCode::InvalidXml).GetDescription(), L"Kein XML");
    EXPECT_EQ(CBaseException(ErrorCode{0x244}).GetDescription(), L"Insufficient COM marshaling");
    EXPECT_EQ(CBaseException(ErrorCode{0x245}).GetDescription(), L"_not_found_");
}

TEST(BaseException, ReportsComErrorsWithOrWithoutASystemText)
{
    const auto report = [](HRESULT result) { return sys::ToUtf8(FormatComErrorReport(com::Error(result))); };
    EXPECT_THAT(report(0xA1234567), HasSubstr("Error Message: Unknown error 0xA1234567\nSource"));
    // This text comes from the system and varies with its language, so just its end is checked: a
    // full stop directly before the line break and Source, with no extra break left over from the
    // system message.
    EXPECT_THAT(report(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), HasSubstr(".\nSource"));
}

} // namespace
