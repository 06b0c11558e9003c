/*
 * Drives a DTM through its COM interfaces as a frame and a view would, with a simulated positioner
 * at the other end of the channel. The constructors start the DTM, then attach the channel and the
 * recording view, and the destructor takes the view and any shared line off again. Commands are
 * worked off by a worker, so a test looks at results after Settle, which sends marker events
 * through the queue until no new request appears and then a question to the view. The traces of
 * these markers are removed from the recorded calls and updates, so that a test finds its own
 * there.
 */
#include "tests/system/OnlineDtm.h"

#include "common/ToNumber.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr wchar_t kInvokeId[] = L"view-1";
constexpr wchar_t kMarker[] = L"<Marker/>";

// The name is compared first, so back() is reached for audit events alone, and these must carry at
// least one argument.
bool IsMarker(const frame::Call& call)
{
    return call.name == L"OnAuditTrailEvent" && call.arguments.back().find(L"Marker") != std::wstring::npos;
}

} // namespace

OnlineDtm::OnlineDtm(std::wstring_view userLevel)
{
    dtm.StartNew(userLevel);
    Attach();
}

OnlineDtm::OnlineDtm(const frame::ProjectData& project)
{
    dtm.StartFrom(project);
    Attach();
}

// The frame sets the address before the first connection.
OnlineDtm::OnlineDtm(const com::Ptr<frame::HartChannel>& line, std::uint8_t address)
    : channel(line), addressOnASharedLine(address)
{
    // The callback captures this and uses the member device, so the destructor has to take it off
    // the line before the object is gone.
    channel->AddDevice(address, [this](std::uint8_t command, std::span<const std::uint8_t> request) {
        return device.Exchange(command, request);
    });
    dtm.StartNew();
    Attach();
    dtm.MoveTo(std::to_wstring(address));
}

void OnlineDtm::Attach()
{
    dtm.Connect(channel.Get());
    EXPECT_TRUE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", kInvokeId, view.Get(), VARIANT_FALSE));
}

OnlineDtm::~OnlineDtm()
{
    // Members of a derived test are already destroyed here, so a hook that refers to them must not
    // run for an update sent during the unregistering.
    view->onUpdate = nullptr;
    if (dtm.Object())
        com::Guard([&] { dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, kInvokeId, VARIANT_FALSE); });
    // A shared line can outlive this object. The DTM disconnects first, while its positioner is
    // still there to be addressed.
    if (addressOnASharedLine) {
        com::Guard([&] { dtm.Disconnect(); });
        channel->RemoveDevice(*addressOnASharedLine);
    }
}

bool OnlineDtm::Execute(ViewCommand command, const std::wstring& text, DataSet category)
{
    // The interface takes the data set before the command, the other way round from this method's
    // parameters.
    return dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(category), ToNumber(command), text);
}

void OnlineDtm::Read(Param parameter)
{
    EXPECT_TRUE(Execute(ViewCommand::ReadParameter, std::to_wstring(ToNumber(parameter))));
}

void OnlineDtm::Write(Param parameter, const std::wstring& value)
{
    // The value has to be in the data set first, because the command names the parameter and
    // carries no value.
    SetValue(parameter, value);
    EXPECT_TRUE(Execute(ViewCommand::WriteParameter, std::to_wstring(ToNumber(parameter))));
}

void OnlineDtm::Bulk(BulkFrame frame, int dataId, const std::wstring& data)
{
    // The data goes into the attribute unescaped, so callers must pass text without apostrophes,
    // ampersands or opening angle brackets.
    EXPECT_TRUE(Execute(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='" +
                                                      std::to_wstring(ToNumber(frame)) + L"' dataId='" +
                                                      std::to_wstring(dataId) + L"' data='" + data + L"'/>"));
}

void OnlineDtm::SetValue(Param parameter, const std::wstring& value, DataSet category)
{
    EXPECT_EQ(dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(category), ToNumber(parameter), value), L"");
}

std::wstring OnlineDtm::Value(Param parameter, DataSet category)
{
    long kind = 0;
    const std::wstring description =
        dtm.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(category), ToNumber(parameter), &kind);
    return xml::Document::Parse(description).Select(L"//@value").Text();
}

com::Variant OnlineDtm::Item(const std::wstring& name)
{
    com::Variant value;
    com::Check(dtm.Object().Query<IDTMBaseServices>()->GetItem(com::Bstr(name), value.Put()));
    return value;
}

bool OnlineDtm::SetItem(const std::wstring& name, const std::wstring& value)
{
    return dtm.Ask(&IDTMBaseServices::SetItem, name, com::Variant(value).Get());
}

std::wstring OnlineDtm::DtmInfo(const std::wstring& attribute)
{
    return xml::Document::Parse(dtm.Ask(&IDTMBaseServices::GetDTMInfo)).Root().AttributeOr(attribute);
}

std::wstring OnlineDtm::Available(Param parameter)
{
    long kind = 0;
    return xml::Document::Parse(dtm.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(DataSet::Online),
                                        ToNumber(parameter), &kind))
        .Select(L"//@available")
        .Text();
}

void OnlineDtm::MoveTo(const std::wstring& address)
{
    dtm.MoveTo(address);
}

// A request may queue another, as the start of polling does, so it takes a round without traffic to be sure.
void OnlineDtm::Settle()
{
    AwaitWorker();
    std::size_t requests = 0;
    do {
        // Counted before each round: with 3 requests before it and 4 after, another round follows,
        // while 4 and 4 end the loop.
        requests = channel->Requests().size();
        AwaitWorker();
    } while (channel->Requests().size() != requests);
    AwaitView();
}

// An audit event goes through the queue to the frame, where it is struck from the record again.
void OnlineDtm::AwaitWorker()
{
    // A reference, because the record grows while the waits below run.
    std::vector<frame::Call>& calls = dtm.Frame().calls;
    // Three calls belong to the marker, the last one behind it, so finding the marker alone is not
    // enough to end the wait.
    const auto markerEnded = [&] {
        const auto marker = std::ranges::find_if(calls, IsMarker);
        return marker != calls.end() && marker + 1 != calls.end();
    };
    // The command is repeated until it is accepted.
    ASSERT_TRUE(WaitUntil([&] { return Execute(ViewCommand::AuditEvent, kMarker); }));
    ASSERT_TRUE(WaitUntil(markerEnded, std::chrono::seconds(60)));
    const auto marker = std::ranges::find_if(calls, IsMarker);
    // Removes the call before the marker, the marker and the call after it: with the marker at
    // index 5, indices 4 to 6 go.
    calls.erase(marker - 1, marker + 2);
}

// The answer to a question reaches the view behind all that was sent before.
void OnlineDtm::AwaitView()
{
    const auto isAnswer = [](const RecordingView::Update& update) {
        return update.code == ToNumber(UpdateCode::DialogAnswer);
    };
    // The view may hold answers from the test itself, so the wait is for one more than there were.
    const auto answers = std::ranges::count_if(view->updates, isAnswer);
    SetItem(L"ConfirmDialog", L"Settled?");
    // The question is now the newest call in the frame's record and is dropped from it.
    dtm.Frame().calls.pop_back();
    ASSERT_TRUE(WaitUntil([&] { return std::ranges::count_if(view->updates, isAnswer) > answers; }));
    // The reverse search stops at the last answer, and base() points one past it. With answers at
    // 1 and 4, base() is 5 and index 4 is erased.
    view->updates.erase(std::find_if(view->updates.rbegin(), view->updates.rend(), isAnswer).base() - 1);
}

void OnlineDtm::HoldWorker()
{
    // The worker may still need this thread to finish its last request: it lets go of the frame through a proxy.
    ASSERT_TRUE(WaitUntil([&] { return Item(L"IsIdle").ToBool(); }));
    ASSERT_TRUE(Execute(ViewCommand::AuditEvent, L"<Hold/>"));
    // An empty queue means that the worker has taken the hold event out, so later requests line up
    // behind it.
    AwaitQueueLength(0);
}

void OnlineDtm::AwaitQueueLength(long atMost)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Item(L"NumberOfITemInQueue").ToLong() > atMost) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
}

void OnlineDtm::GoOnline()
{
    Read(Param::SetpointUnitCode);
    Settle();
    ASSERT_TRUE(addressOnASharedLine ? channel->IsConnected(*addressOnASharedLine) : channel->IsConnected());
    // The records are cleared after Settle, or a late part of the first exchange could be taken
    // for the test's own.
    channel->TakeTraffic();
    view->updates.clear();
    dtm.Frame().calls.clear();
}

// The wait is half the polling period.
void OnlineDtm::ShortenTheWait()
{
    SetItem(L"AlarmPollingPeriod", L"200");
}

std::vector<std::string> OnlineDtm::TakeTraffic()
{
    Settle();
    return channel->TakeTraffic();
}

OnlineDtm::Updates OnlineDtm::TakeUpdates(UpdateCode first, UpdateCode last)
{
    Settle();
    // Both ends count, so passing the same code twice picks just that code.
    const auto isWanted = [&](const RecordingView::Update& update) {
        return update.code >= ToNumber(first) && update.code <= ToNumber(last);
    };
    Updates taken;
    // Copied in order of arrival before the erasure; updates outside the range stay for a later
    // call.
    std::ranges::copy_if(view->updates, std::back_inserter(taken), isWanted);
    std::erase_if(view->updates, isWanted);
    return taken;
}
