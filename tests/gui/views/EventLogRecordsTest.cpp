/*
 * Checks that the event log is decoded from records of eight bytes, with the code in the second,
 * the detail in the third and the date and time in the last five.
 */
#include "gui/views/diagnostics/history/EventLog.h"

#include <gmock/gmock.h>

namespace {

using namespace testing;

TEST(EventLogRecordsTest, NamesTheEventAndItsDetail)
{
    const struct {
        std::uint8_t code;
        std::uint8_t detail;
        std::wstring_view event;
        std::wstring_view information;
    } cases[] = {{0, 3, L" Reset", L""},
                 {7, 2, L" Setpoint mode changed", L"To DTM setpoint mode"},
                 {7, 5, L" Setpoint mode changed", L"To undefined mode"},
                 {9, 0, L" Alarm OFF", L"UNDEFINED ALARM"},
                 {16, 0, L" Event log cleared", L""},
                 {17, 0, L" Unknown event", L""},
                 {0x80, 0, L" Unknown event", L""}};
    for (const auto& each : cases) {
        EXPECT_THAT(DecodeEventLog(Bytes{0, each.code, each.detail, 16, 12, 25, 14, 30}),
                    ElementsAre(FieldsAre(FieldsAre(L" 2016-12-25", L" 14:30"), each.event, each.information)));
    }
}

// 900 bytes would make 112 records but stop at 100, and 23 bytes hold two records and a remainder
// that is dropped. All-zero records still count: only the code 0xFF in the fourth record ends the
// last log, after three.
TEST(EventLogRecordsTest, EndsAtTheMarkerAtAHundredOrAtTheLastWholeRecord)
{
    EXPECT_THAT(DecodeEventLog(Bytes(900)), SizeIs(100));
    EXPECT_THAT(DecodeEventLog(Bytes(23)), SizeIs(2));
    Bytes log(800);
    log[3 * 8 + 1] = 0xFF;
    EXPECT_THAT(DecodeEventLog(log), SizeIs(3));
}

} // namespace
