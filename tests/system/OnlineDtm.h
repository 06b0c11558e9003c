#pragma once

#include "common/BulkData.h"
#include "common/DataSet.h"
#include "common/Param.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "platform/idl/Dtm.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

// A new DTM in the frame, with a channel to a simulated positioner and a view that records what it is told.
class OnlineDtm : public testing::Test {
protected:
    using Updates = std::vector<RecordingView::Update>;

    explicit OnlineDtm(std::wstring_view userLevel = L"planningEngineer");
    // Starts from a project that another DTM has saved.
    explicit OnlineDtm(const frame::ProjectData& project);
    // On the line of another DTM, with the positioner at that polling address.
    OnlineDtm(const com::Ptr<frame::HartChannel>& line, std::uint8_t address);
    ~OnlineDtm() override;

    // What a view does
    bool Execute(ViewCommand command, const std::wstring& text = {}, DataSet category = DataSet::Online);
    void Read(Param parameter);
    void Write(Param parameter, const std::wstring& value);
    void Bulk(BulkFrame frame, int dataId, const std::wstring& data = {});
    void SetValue(Param parameter, const std::wstring& value, DataSet category = DataSet::Online);
    std::wstring Value(Param parameter, DataSet category = DataSet::Online);
    com::Variant Item(const std::wstring& name);
    bool SetItem(const std::wstring& name, const std::wstring& value = {});
    std::wstring DtmInfo(const std::wstring& attribute);
    // "1" when the DTM shows the online value as the device's
    std::wstring Available(Param parameter);
    // As the frame does when the positioner has been given another polling address.
    void MoveTo(const std::wstring& address);

    // Waits until the worker has nothing left to do and the view has heard all of it.
    void Settle();
    // Keeps the worker in a call to the frame until this thread dispatches messages again, so that requests pile up.
    // A call into the DTM that waits pumping messages, as a move does, lets the worker go within it.
    void HoldWorker();
    // Dispatches no messages.
    void AwaitQueueLength(long atMost);
    // Connects through a first exchange, and forgets what the channel, the view and the frame have recorded.
    void GoOnline();
    // For an exchange that is to stay unanswered: until the first failure, the DTM would wait ten seconds.
    void ShortenTheWait();

    // These settle first, and forget what they give.
    std::vector<std::string> TakeTraffic();
    Updates TakeUpdates(UpdateCode first, UpdateCode last);

    positioner::Positioner device;
    const com::Ptr<frame::HartChannel> channel = com::Make<frame::HartChannel>(device);
    const std::optional<std::uint8_t> addressOnASharedLine;
    const com::Ptr<RecordingView> view = com::Make<RecordingView>();
    frame::Dtm dtm;

private:
    void Attach(); // to the channel and the view
    void AwaitWorker();
    void AwaitView();
};

// Another DTM of the process beside a test's own, on a positioner of its own, on a line of its own or on the test's.
class OtherDtm : public OnlineDtm {
public:
    OtherDtm() = default;
    OtherDtm(const com::Ptr<frame::HartChannel>& line, std::uint8_t address) : OnlineDtm(line, address) {}

    using OnlineDtm::Available;
    using OnlineDtm::Bulk;
    using OnlineDtm::Execute;
    using OnlineDtm::GoOnline;
    using OnlineDtm::Item;
    using OnlineDtm::MoveTo;
    using OnlineDtm::Read;
    using OnlineDtm::SetItem;
    using OnlineDtm::Settle;
    using OnlineDtm::SetValue;
    using OnlineDtm::TakeTraffic;
    using OnlineDtm::TakeUpdates;
    using OnlineDtm::Value;
    using OnlineDtm::Write;

    using OnlineDtm::channel;
    using OnlineDtm::device;
    using OnlineDtm::dtm;

private:
    void TestBody() override {}
};
