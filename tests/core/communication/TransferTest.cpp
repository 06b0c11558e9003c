/*
 * Runs uploads and downloads against a scripted device and checks their result, the commands sent,
 * the bytes kept and the events raised. The fixture itself plays the identification and the audit
 * and records into the same list as dtm, so progress, log entries and the bounds of the
 * transaction appear in one order. Transfers go through Run, which puts them on a worker.
 */
#include "core/communication/transfer/HARTUpDownLoadService.h"
#include "core/infrastructure/LanguageSupport.h"
#include "tests/core/communication/ServiceFixture.h"

namespace communication_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Transfer : public ServiceFixture, protected IIdentificationService, protected IDMAudit {
protected:
    Transfer()
    {
        // The first text comes out as "byte (1) unread %s%n": the placeholders at its end stay as
        // they stand. A key without an entry here is shown behind ##.
        CGlobals::GetLanguageSupport().SetLanguageFromString(
            L"<localization><languages><language lcid='1033' code='en'/></languages><texts>"
            L"<text key='UPLOAD_SERVICE_ERROR_READING_PARAM'><locale code='en'>%s (%d) unread %s%n</locale></text>"
            L"<text key='DOWNLOAD_SERVICE_ERROR_WRITING_PARAM'><locale code='en'>%d unwritten</locale></text>"
            L"</texts></localization>",
            L"1033");
        for (const Param id : {kByte, kFloat}) {
            upload.AddParameter(id);
            download.AddParameter(id);
        }
        // This is 10.0 as a float, high byte first. Command 130 takes 41 for kByte and 2000 for
        // kWord, and an upload succeeds with the fourth byte left over.
        reply.data = Hex(L"41200000");
        Connect();
    }

    bool Identify() override { return rightDevice; }
    bool BeginTransaction() override { return dtm.Record(L"begin"), true; }
    bool EndTransaction() override { return dtm.Record(L"end"), true; }
    void LogEvent(const std::wstring& event, bool) override
    {
        dtm.Record(xml::Document::Parse(event).Select(L"//@fdt:display").Text());
    }
    // Records nothing, so the expected events have no entry for it.
    void EndTransfer(bool) override {}

    TransferResult Run(const std::function<TransferResult()>& transfer)
    {
        TransferResult result{};
        EXPECT_FALSE(OnWorker([&] { result = transfer(); }));
        // However the transfer ended, the data set that the constructor selected must be the
        // active one.
        EXPECT_EQ(parameters.GetActiveDataSetId(), DataSet::Online);
        return result;
    }

    bool rightDevice = true;
    CDataSetLock jobLock{dtm.persistence};
    CUpDownLoadEnvironment environment{service, parameters, names, dtm, *this, dtm, dtm.persistence, *this};
    CUploadService upload{environment};
    CDownloadService download{environment};
};

TEST_F(Transfer, AnUploadFillsTheOfflineDataSetAndAsksForASave)
{
    EXPECT_EQ(Run([&] { return upload.Upload(); }), TransferResult::Succeeded);

    EXPECT_THAT(channel->Traffic(), ElementsAre("130", "132"));
    EXPECT_EQ(Get(kFloat, DataSet::Offline), L"00002041");
    EXPECT_EQ(Get(kFloat, DataSet::Online), L"00000000");
    // Only success brings "data set 3" and the save; the failed and aborted uploads below have
    // neither.
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"0%", L"begin", L"Upload started.", L"0%", L"50%", L"100% hidden",
                                              L"data set 3", L"save", L"Upload finished.", L"end"));
}

TEST_F(Transfer, ADownloadSendsTheCommittedOfflineValues)
{
    Set(kByte, L"07", DataSet::Offline);
    Set(kFloat, L"0000803F", DataSet::Offline);
    // This edit is not committed, so command 131 must carry 07 and not 09. The 0000 behind it is
    // kWord.
    parameters.GetDataSet(DataSet::Offline).GetPrimitiveParameter(kByte).GetValueWrapper().SetUnsigned(9);

    EXPECT_EQ(Run([&] { return download.Download(); }), TransferResult::Succeeded);

    EXPECT_THAT(channel->Traffic(), ElementsAre("131 070000", "133 3F800000"));
}

TEST_F(Transfer, AFailedParameterFailsTheRunButDoesNotStopIt)
{
    // Status 7 is the mode error from Define, and one byte is too short for the three of kByte and
    // kWord.
    for (const Reply& first : {Reply{.status = 7}, Reply{.data = {1}}}) {
        // Commands 130 and 131 fail while 132 and 133 get a full answer, so kFloat must still be
        // transferred after kByte has failed.
        device = [&](std::uint8_t command) { return command < 132 ? first : reply; };
        const std::wstring before = Get(kFloat, DataSet::Offline);

        EXPECT_EQ(Run([&] { return upload.Upload(); }), TransferResult::Failed);
        EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"0%", L"begin", L"Upload started.", L"error byte (1) unread %s%n",
                                                  L"0%", L"50%", L"100% hidden", L"Upload failed.", L"end"));
        EXPECT_EQ(Get(kFloat, DataSet::Offline), before) << "what the upload read is taken back";

        EXPECT_EQ(Run([&] { return download.Download(); }), TransferResult::Failed);
        EXPECT_THAT(dtm.TakeEvents(), testing::AllOf(testing::Contains(L"error 1 unwritten"),
                                                     testing::Not(testing::Contains(L"data set 3"))));
        EXPECT_THAT(channel->TakeTraffic(), ElementsAre("130", "132", "131 000000", testing::StartsWith("133 ")));
    }
}

TEST_F(Transfer, AnAbortedUploadRestoresValuesAndEditsAndSparesTheNextRun)
{
    Set(kByte, L"07", DataSet::Offline);
    // The value is read again through this reference after the abort, so the restore has to refill
    // the same wrapper.
    CValueWrapper& edited = parameters.GetDataSet(DataSet::Offline).GetPrimitiveParameter(kByte).GetValueWrapper();
    edited.SetUnsigned(9);
    std::stop_source job;
    // The stop arrives while the first command is being answered: 130 completes and 132 is never
    // sent.
    device = [&](std::uint8_t) { return job.request_stop(), reply; };

    EXPECT_EQ(Run([&] { return upload.Upload(job.get_token()); }), TransferResult::Aborted);

    EXPECT_THAT(channel->Traffic(), ElementsAre("130"));
    EXPECT_EQ(Get(kByte, DataSet::Offline), L"07");
    EXPECT_EQ(edited.GetUnsigned(), 9u);
    EXPECT_THAT(dtm.TakeEvents(),
                ElementsAre(L"0%", L"begin", L"Upload started.", L"0%", L"100% hidden", L"Upload aborted.", L"end"));
    EXPECT_EQ(Run([&] { return upload.Upload(); }), TransferResult::Succeeded);
}

TEST_F(Transfer, TheWrongDeviceIsLeftAlone)
{
    rightDevice = false;

    EXPECT_EQ(Run([&] { return download.Download(); }), TransferResult::Failed);

    EXPECT_THAT(channel->Traffic(), IsEmpty());
    // The run fails after the transaction has begun but before any command, and the transaction is
    // still ended.
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"0%", L"begin", L"Download started.", L"100% hidden",
                                              L"error ##ERROR_CONNECTED_DEVICE", L"Download failed.", L"end"));
}

TEST_F(Transfer, GroupsFollowTheParameters)
{
    std::stop_source job;
    CHARTDownloadService groups(dtm, download, [&](BulkFrame frame, Group group) {
        EXPECT_EQ(frame, BulkFrame::WriteGroup);
        // Drops the events of the parameter download that comes first, so the lists below start
        // with the progress of the groups.
        if (group == Group{1})
            dtm.TakeEvents();
        // request_stop returns true only the first time: the first run is stopped in group 2, and
        // the second throws there.
        if (group == Group{2} && !job.request_stop())
            throw std::runtime_error("refused");
        return true;
    });
    for (const Group group : {Group{1}, Group{2}, Group{3}})
        groups.AddGroup(group);

    EXPECT_EQ(Run([&] { return groups.Download(job.get_token()); }), TransferResult::Aborted);
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"33%", L"66%", L"100% hidden"));

    EXPECT_EQ(Run([&] { return groups.Download(); }), TransferResult::Failed);
    // The exception becomes an error event and group 3 still runs. Each group adds 33, so the
    // third ends at 99%.
    EXPECT_THAT(dtm.TakeEvents(),
                ElementsAre(L"33%", L"error Error downloading group with ID 2.", L"66%", L"99%", L"100% hidden"));

    rightDevice = false;
    EXPECT_EQ(Run([&] { return groups.Download(); }), TransferResult::Failed);
    // A group would have emptied the list and left "100% hidden" last, so "end" shows that none
    // ran.
    EXPECT_EQ(dtm.TakeEvents().back(), L"end");
}

} // namespace
} // namespace communication_test
