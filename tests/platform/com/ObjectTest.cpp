/*
 * Checks on which thread calls to a COM object run and what another apartment gets hold of. The
 * test channels note the thread that asks for their path; a test hands a pointer over through
 * GlobalPtr, HomeObject or a marshalled stream, calls it from elsewhere and compares thread ids.
 * An ordinary object runs on its home thread, a free-threaded one on its caller's. Later tests
 * cover IDispatch, the module lock, aggregation, the channel dictionary and type libraries.
 */
#include "platform/com/Object.h"
#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/com/FreeThreaded.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/HomeObject.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Thread.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace {

// A channel that tells its path and the thread that asked for it, on either base of our objects.
template <class Base>
class PathChannel : public Base {
public:
    template <class... BaseArguments>
    explicit PathChannel(std::wstring path, BaseArguments&&... arguments)
        : Base(std::forward<BaseArguments>(arguments)...), m_path(std::move(path))
    {}

    // The caller owns the returned string and has to free it, hence the Detach.
    STDMETHODIMP GetChannelPath(BSTR* result) override
    {
        calledOn = GetCurrentThreadId();
        *result = com::Bstr(m_path).Detach();
        return S_OK;
    }
    STDMETHODIMP GetChannelParameters(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }

    // Stays 0 until the path is asked for, which lets a test show that an object was not called.
    DWORD calledOn = 0;

private:
    std::wstring m_path;
};

using Channel = PathChannel<com::Object<IFdtChannel>>;

// Reached directly from every apartment of the process, and through `elsewhere` from another process.
class FreeThreadedChannel : public PathChannel<com::FreeThreaded<IFdtChannel>> {
public:
    explicit FreeThreadedChannel(const com::Ptr<IUnknown>& elsewhere) : PathChannel(L"here", elsewhere) {}
};

std::wstring PathOf(const com::Ptr<IFdtChannel>& channel)
{
    // A null channel leaves this empty, so a missing channel reads as an empty path instead of
    // crashing the test.
    com::Bstr path;
    if (channel)
        com::Check(channel->GetChannelPath(path.Put()));
    return path.Text();
}

TEST(ComObject, IsCalledOnItsOwnThreadFromAnotherApartment)
{
    const auto channel = com::Make<Channel>(L"a/b");
    const com::GlobalPtr<IFdtChannel> shared(channel.Get());

    std::wstring path;
    // The call comes back to this thread, which is inside InOtherApartment at that moment, so that
    // helper has to let incoming calls through while it waits.
    InOtherApartment([&] { path = PathOf(shared.Get()); });

    EXPECT_EQ(path, L"a/b");
    EXPECT_EQ(channel->calledOn, GetCurrentThreadId());
}

TEST(ComObject, IsUsedDirectlyAtHomeAndThroughAProxyOfWhatItOffersElsewhere)
{
    const auto channel = com::Make<Channel>(L"a/b");
    // The channel lacks the second interface, which must therefore come back null here and in the
    // other apartment.
    com::HomeObject<IFdtChannel, IFdtCommunication> home(channel.Get());
    EXPECT_EQ(home.Get<IFdtChannel>().Get(), static_cast<IFdtChannel*>(channel.Get()));
    EXPECT_FALSE(home.Get<IFdtCommunication>());

    bool proxied = false;
    bool lacking = false;
    std::wstring path;
    InOtherApartment([&] {
        const com::Ptr<IFdtChannel> proxy = home.Get<IFdtChannel>();
        proxied = proxy && proxy.Get() != static_cast<IFdtChannel*>(channel.Get());
        path = PathOf(proxy);
        lacking = !home.Get<IFdtCommunication>();
    });
    EXPECT_TRUE(proxied);
    EXPECT_EQ(path, L"a/b");
    EXPECT_EQ(channel->calledOn, GetCurrentThreadId());
    EXPECT_TRUE(lacking);

    home.Reset();
    EXPECT_FALSE(home.Get<IFdtChannel>());
    bool gone = false;
    InOtherApartment([&] { gone = !home.Get<IFdtChannel>(); });
    EXPECT_TRUE(gone);
}

TEST(ComObject, AFreeThreadedOneIsCalledDirectlyFromEveryApartmentOfTheProcess)
{
    const auto elsewhere = com::Make<Channel>(L"elsewhere");
    const auto channel = com::Make<FreeThreadedChannel>(elsewhere.As<IUnknown>());
    const com::GlobalPtr<IFdtChannel> shared(channel.Get());

    bool itself = false;
    std::wstring path;
    DWORD caller = 0;
    InOtherApartment([&] {
        const com::Ptr<IFdtChannel> got = shared.Get();
        itself = got.Get() == static_cast<IFdtChannel*>(channel.Get());
        path = PathOf(got);
        caller = GetCurrentThreadId();
    });
    EXPECT_TRUE(itself);
    EXPECT_EQ(path, L"here");
    EXPECT_EQ(channel->calledOn, caller);
    EXPECT_EQ(elsewhere->calledOn, 0u);
}

// Marshalled for another process by a single-threaded apartment that then waits without taking calls, as a thread does
// that waits for the answer to a request.
TEST(ComObject, AFreeThreadedOneReachesAnotherProcessThroughItsStandInOfTheMultithreadedApartment)
{
    // Keeps the multithreaded apartment alive after the thread below, which makes both objects in
    // it, has ended.
    ASSERT_TRUE(com::KeepMultithreadedApartment());
    com::Ptr<Channel> elsewhere;
    com::Ptr<FreeThreadedChannel> channel;
    sys::Thread([&] {
        const com::Apartment apartment(com::Apartment::Kind::Multithreaded);
        elsewhere = com::Make<Channel>(L"elsewhere");
        channel = com::Make<FreeThreadedChannel>(elsewhere.As<IUnknown>());
    }).Join();

    com::Ptr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    // MSHCTX_LOCAL names another process on this machine, where a bare pointer would be useless,
    // so the channel marshals the other object in its place.
    ASSERT_EQ(CoMarshalInterface(stream.Get(), __uuidof(IFdtChannel), static_cast<IFdtChannel*>(channel.Get()),
                                 MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL),
              S_OK);
    // Marshalling leaves the stream at the end of what it wrote, while unmarshalling has to start
    // at the beginning.
    ASSERT_EQ(stream->Seek({}, STREAM_SEEK_SET, nullptr), S_OK);

    std::wstring path;
    const sys::Thread other([&] {
        const com::Apartment apartment;
        // Declared after the apartment, so that the proxy is released before the apartment is
        // left.
        com::Ptr<IFdtChannel> proxy;
        if (SUCCEEDED(CoUnmarshalInterface(stream.Get(), __uuidof(IFdtChannel), proxy.PutVoid())))
            path = PathOf(proxy);
    });
    // This wait dispatches no calls. If the proxy led to this thread, its call would hang and the
    // ten seconds would run out.
    EXPECT_TRUE(sys::Wait(other.Get(), std::chrono::seconds(10)));
    EXPECT_EQ(path, L"elsewhere");
    EXPECT_EQ(channel->calledOn, 0u);
    EXPECT_NE(elsewhere->calledOn, GetCurrentThreadId());
}

TEST(ComObject, AnswersIDispatchByTheStandardsNamesAndIds)
{
    const auto dispatch = com::Make<Channel>(L"a/b").Query<IDispatch>();
    const com::Bstr name(L"GetChannelPath");
    BSTR names = name;
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);

    // To a dispatch caller the path is the return value, so the call passes no arguments and the
    // text arrives in the result variant.
    DISPPARAMS none{};
    com::Variant result;
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, result.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(result.ToText(), L"a/b");
}

TEST(ComObject, LocksTheModuleUntilItsLastReferenceGoesOrItsConstructionFails)
{
    struct Failing : Channel {
        using Channel::Channel;
        // The exception leaves through com::Make, and Guard turns it into its HRESULT; no lock may
        // remain afterwards.
        void FinalConstruct() override { throw com::Error(E_ABORT); }
    };

    // The channel from Make is a temporary, so after this line the global pointer holds the last
    // reference. An object left alive by an earlier test would fail the checks for a free module.
    com::GlobalPtr<IFdtChannel> shared(com::Make<Channel>(L"").Get());
    EXPECT_TRUE(com::ModuleLock::IsHeld());
    shared.Reset();
    EXPECT_FALSE(com::ModuleLock::IsHeld());

    EXPECT_EQ(com::Guard([] { com::Make<Failing>(L""); }), E_ABORT);
    EXPECT_FALSE(com::ModuleLock::IsHeld());
}

TEST(ComObject, TakesTheIdentityOfTheObjectThatAggregatesIt)
{
    const auto outer = com::Make<Channel>(L"").Query<IUnknown>();
    com::Ptr<IUnknown> inner;
    const auto create = [&](REFIID iid) {
        return CoCreateInstance(CLSID_ChannelDictionary, outer.Get(), CLSCTX_INPROC_SERVER, iid, inner.PutVoid());
    };

    // COM lets an aggregated object be created through IUnknown alone, since the outer object
    // needs the inner one's own IUnknown to control its lifetime.
    EXPECT_EQ(create(IID_IChannelRegistry), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(create(IID_IUnknown), S_OK);
    const auto registry = inner.Query<IChannelRegistry>();
    // The registry interface delegates to the outer object: asking it for IUnknown gives the outer
    // one, and the outer's IFdtChannel can be reached from it too.
    EXPECT_EQ(registry.Query<IUnknown>(), outer);
    EXPECT_TRUE(registry.As<IFdtChannel>());
}

TEST(ChannelDictionary, FindsChannelsByNameAndFromPositionOne)
{
    const auto registry = com::Create<IChannelRegistry>(CLSID_ChannelDictionary);
    // The second PV replaces the first and takes position 1, with SV at 2.
    for (const auto& [name, path] : {std::pair(L"PV", L"old"), {L"SV", L"second"}, {L"PV", L"first"}})
        ASSERT_EQ(registry->Add(com::Bstr(name), com::Make<Channel>(path).Get()), S_OK);

    const auto channels = registry.Query<IFdtChannelCollection>();
    const auto pathAt = [&](auto index) {
        com::Ptr<IFdtChannel> channel;
        const com::Variant key(index);
        VARIANT argument = key;
        com::Check(channels->get_Item(&argument, channel.Put()));
        return PathOf(channel);
    };
    // Positions 0 and 3 and the unknown name TV give a null channel, not an error.
    EXPECT_THAT((std::array{pathAt(0), pathAt(1), pathAt(2), pathAt(3), pathAt(L"SV"), pathAt(L"TV")}),
                testing::ElementsAre(L"", L"first", L"second", L"", L"second", L""));

    com::Ptr<IUnknown> enumerator;
    // The enumerator is taken before the dictionary is emptied and still lists the channels of
    // that moment. Its position carries over between the queries: Skip passes the first, Next
    // gives the second, and a further Next finds none.
    ASSERT_EQ(channels->get_NewEnum(enumerator.Put()), S_OK);
    ASSERT_EQ(registry->RemoveAll(), S_OK);
    LONG count = -1;
    EXPECT_EQ(channels->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(enumerator.Query<IEnumVARIANT>()->Skip(1), S_OK);
    com::Variant item;
    ASSERT_EQ(enumerator.Query<IEnumVARIANT>()->Next(1, item.Put(), nullptr), S_OK);
    EXPECT_EQ(PathOf(com::Ptr(item.Get().pdispVal).As<IFdtChannel>()), L"second");
    EXPECT_EQ(enumerator.Query<IEnumVARIANT>()->Next(1, item.Put(), nullptr), S_FALSE);
}

// A satellite that described an FDT interface itself would take over its marshalling for the whole machine.
TEST(Satellites, LeaveTheStandardsInterfacesToTheStandardsLibrary)
{
    for (const IID& iid : {IID_IDtmActiveXControl, IID_IDtm, IID_IFdtChannelCollection}) {
        com::Ptr<ITypeLib> library;
        UINT index = 0;
        ASSERT_EQ(com::LoadTypeInfo(iid)->GetContainingTypeLib(library.Put(), &index), S_OK);
        com::Bstr name;
        // MEMBERID_NIL asks for the name of the library itself, not of a member.
        ASSERT_EQ(library->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(name.Text(), L"Fdt100");
    }
}

} // namespace
