/*
 * Connects a host's sink to a HART channel in front of a simulated positioner and checks how and
 * when answers arrive. The sink keeps the latest response, from which the test takes the
 * communication reference that its transaction must carry.
 */
#include "tools/frame/HartChannel.h"
#include "platform/com/Bstr.h"
#include "tests/support/Waiting.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

namespace {

using com::Bstr;

class Sink : public com::Object<IFdtCommunicationEvents> {
public:
    STDMETHODIMP OnAbort(BSTR) override { return S_OK; }
    STDMETHODIMP OnConnectResponse(BSTR, BSTR text) override { return Take(text); }
    STDMETHODIMP OnDisconnectResponse(BSTR, BSTR text) override { return Take(text); }
    STDMETHODIMP OnTransactionResponse(BSTR, BSTR text) override { return Take(text); }

    xml::Document response;

private:
    HRESULT Take(BSTR text)
    {
        // Each response replaces the one before it, so a test must read what it needs before the
        // next request.
        response = xml::Document::Parse(com::Text(text));
        return S_OK;
    }
};

TEST(HartChannel, AnswersInsideTheCallOrAtThePaceOfTheLine)
{
    positioner::Positioner positioner;
    const auto channel = com::Make<frame::HartChannel>(positioner);
    const auto sink = com::Make<Sink>();
    VARIANT_BOOL accepted = VARIANT_FALSE;
    const auto identify = [&](const std::wstring& reference) {
        channel->TransactionRequest(
            Bstr(L"2"),
            Bstr(L"<FDT><DataExchangeRequest commandNumber='0' communicationReference='" + reference + L"'/></FDT>"),
            &accepted);
        return accepted == VARIANT_TRUE;
    };

    // The response is read straight after ConnectRequest without a wait, which works only while
    // the channel answers inside the call.
    channel->options.answerInsideCall = true;
    channel->ConnectRequest(sink.Get(), Bstr(L"1"), Bstr(L"036d1498-387b-11d4-86e1-00e0987270b9"),
                            Bstr(L"<FDT><ConnectRequest><ShortAddress shortAddress='0'/></ConnectRequest></FDT>"),
                            &accepted);
    const std::wstring reference = sink->response.Select(L"//@communicationReference").Text();
    EXPECT_FALSE(identify(L"another"));

    channel->options.linePace = true;
    // The clock starts before the request so that the whole exchange counts: 42 * 11 = 462 bits,
    // which at HART's 1200 bits per second take 385 ms.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(identify(reference));
    ASSERT_TRUE(WaitUntil([&] { return static_cast<bool>(sink->response.Select(L"//@byteArray")); }));

    // 42 bytes of 11 bits
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(385));
    EXPECT_THAT(sink->response.Select(L"//@byteArray").Text(), testing::StartsWith(L"FE9BD3"));
}

} // namespace
