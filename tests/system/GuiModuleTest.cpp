#include "platform/com/Bstr.h"
#include "platform/com/Object.h"
#include "platform/com/Registry.h"
#include "platform/idl/Dtm.h"
#include "tests/support/AxWindow.h"
#include "tests/support/FullStream.h"
#include "tests/support/Waiting.h"
#include "tests/system/fdt/Server.h"
#include "tools/frame/Dtm.h"

#include <gmock/gmock.h>

#include <ocidl.h>

#include <array>
#include <functional>
#include <optional>

namespace {

com::Ptr<IUnknown> CreateControl()
{
    CLSID id{};
    com::Check(CLSIDFromProgID(L"ZarnDTMGUI.GenericView", &id));
    return com::Create<IUnknown>(id);
}

std::wstring NameOf(const com::Ptr<ITypeInfo>& info)
{
    com::Bstr name;
    info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr);
    return name.Text();
}

TEST(GuiModule, IsRegisteredAsAControlWithAllItsInterfaces)
{
    const std::wstring key = L"CLSID\\{08905E0A-166A-4E03-AE59-4A1364114399}\\";
    EXPECT_EQ(com::ReadRegistryValue(HKEY_CLASSES_ROOT, key + L"MiscStatus\\1"), L"131473");
    EXPECT_THAT(com::ReadRegistryValue(HKEY_CLASSES_ROOT, key + L"ToolboxBitmap32").value_or(L""),
                testing::EndsWith(L"ZarnDTMGUI.dll, 102"));

    const auto control = CreateControl();
    for (const IID& iid : {__uuidof(IGenericView),
                           __uuidof(IUpdateUI),
                           __uuidof(IDtmActiveXControl),
                           IID_IViewObjectEx,
                           IID_IViewObject2,
                           IID_IViewObject,
                           IID_IOleInPlaceObjectWindowless,
                           IID_IOleInPlaceObject,
                           IID_IOleWindow,
                           IID_IOleInPlaceActiveObject,
                           IID_IOleControl,
                           IID_IOleObject,
                           IID_IPersistStreamInit,
                           IID_IPersist,
                           IID_ISupportErrorInfo,
                           IID_ISpecifyPropertyPages,
                           IID_IQuickActivate,
                           IID_IPersistStorage,
                           IID_IDataObject,
                           IID_IProvideClassInfo,
                           IID_IProvideClassInfo2}) {
        com::Ptr<IUnknown> offered;
        ASSERT_EQ(control->QueryInterface(iid, offered.PutVoid()), S_OK) << std::hex << iid.Data1;
        EXPECT_EQ(offered.As<IUnknown>(), control);
    }

    com::Ptr<ITypeInfo> info;
    com::Check(control.Query<IDispatch>()->GetTypeInfo(0, 0, info.Put()));
    EXPECT_EQ(NameOf(info), L"IUpdateUI");
    com::Check((control.Query<IProvideClassInfo>()->GetClassInfo)(info.Put()));
    EXPECT_EQ(NameOf(info), L"GenericView");
    EXPECT_NE(FindResourceW(GetModuleHandleW(L"ZarnDTMGUI.dll"), MAKEINTRESOURCEW(102), RT_BITMAP), nullptr);
}

// A container that is told when the control closes.
class AdviseSink : public com::Object<IAdviseSink> {
public:
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override { ++closes; }

    int closes = 0;
};

std::size_t CountConnections(const com::Ptr<IOleObject>& control)
{
    com::Ptr<IEnumSTATDATA> connections;
    com::Check(control->EnumAdvise(connections.Put()));
    std::size_t count = 0;
    for (STATDATA connection{}; connections->Next(1, &connection, nullptr) == S_OK; ++count)
        com::Ptr<IAdviseSink>::Adopt(connection.pAdvSink);
    return count;
}

TEST(GuiModule, ListsItsConnectionsBeforeTheFirstAndAfterTheLast)
{
    const auto control = CreateControl().Query<IOleObject>();
    EXPECT_EQ(CountConnections(control), 0u);

    const auto sink = com::Make<AdviseSink>();
    DWORD cookie = 0;
    ASSERT_EQ(control->Advise(sink.Get(), &cookie), S_OK);
    EXPECT_EQ(CountConnections(control), 1u);
    EXPECT_EQ(control->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(sink->closes, 1);
    EXPECT_EQ(control->Unadvise(cookie), S_OK);
    EXPECT_EQ(CountConnections(control), 0u);
}

// The container keeps the control's extent with its own document: a save that doesn't reach the stream whole must
// say so, and leave the change to be saved again.
TEST(GuiModule, StaysDirtyUntilItsExtentHasReachedTheStreamWhole)
{
    const auto control = CreateControl();
    SIZEL extent{12000, 9000};
    ASSERT_EQ(control.Query<IOleObject>()->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    const auto persist = control.Query<IPersistStreamInit>();
    ASSERT_EQ(persist->IsDirty(), S_OK);

    for (const bool takesWhatFits : {false, true}) {
        EXPECT_TRUE(FAILED(persist->Save(com::Make<FullStream>(sizeof extent - 1, takesWhatFits).Get(), TRUE)));
        EXPECT_EQ(persist->IsDirty(), S_OK) << takesWhatFits;
    }
    EXPECT_EQ(persist->Save(com::Make<FullStream>(sizeof extent).Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

// COM wants every output pointer null after a failure, whatever the caller left in it.
TEST(GuiModule, WhatTheControlLacksLeavesNullBehind)
{
    const auto control = CreateControl();
    const auto object = control.Query<IOleObject>();
    const auto data = control.Query<IDataObject>();
    const auto view = control.Query<IViewObjectEx>();
    const auto inPlace = control.Query<IOleInPlaceObjectWindowless>();
    const struct {
        const char* name;
        std::function<HRESULT(void** result)> call;
    } cases[] = {
        {"GetMoniker",
         [&](void** result) {
             return object->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL,
                                       reinterpret_cast<IMoniker**>(result));
         }},
        {"EnumVerbs", [&](void** result) { return object->EnumVerbs(reinterpret_cast<IEnumOLEVERB**>(result)); }},
        {"GetClipboardData",
         [&](void** result) { return object->GetClipboardData(0, reinterpret_cast<IDataObject**>(result)); }},
        {"EnumFormatEtc",
         [&](void** result) { return data->EnumFormatEtc(DATADIR_GET, reinterpret_cast<IEnumFORMATETC**>(result)); }},
        {"EnumDAdvise", [&](void** result) { return data->EnumDAdvise(reinterpret_cast<IEnumSTATDATA**>(result)); }},
        {"GetColorSet",
         [&](void** result) {
             return view->GetColorSet(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr,
                                      reinterpret_cast<LOGPALETTE**>(result));
         }},
        {"GetDropTarget",
         [&](void** result) { return inPlace->GetDropTarget(reinterpret_cast<IDropTarget**>(result)); }},
    };
    for (const auto& [name, call] : cases) {
        void* result = reinterpret_cast<void*>(0x1234);
        EXPECT_TRUE(FAILED(call(&result))) << name;
        EXPECT_EQ(result, nullptr) << name;
    }
}

// A DTM whose control is open in a container.
struct OpenDtm {
    explicit OpenDtm(const std::wstring& tag) : dtm(tag)
    {
        dtm.StartNew();
        dtm.Frame().calls.clear();
        EXPECT_TRUE(
            frame::Ask(control, &IDtmActiveXControl::Init, tag, frame::FunctionCallDocument(3), dtm.Object().Get()));
    }

    void ClickClose()
    {
        constexpr int kActionArea = 105;
        constexpr int kClose = 200;
        SendDlgItemMessageW(GetDlgItem(container.Control(), kActionArea), kClose, BM_CLICK, 0, 0);
    }

    frame::Dtm dtm;
    com::Ptr<IUnknown> control = CreateControl();
    AxWindow container{control.Get()};
};

TEST(GuiModule, EachControlHoldsTheLockOfItsOwnDtmUntilItIsClosed)
{
    for (const auto& order : {std::array{0, 1}, std::array{1, 0}}) {
        std::array<std::optional<OpenDtm>, 2> open;
        open[0].emplace(L"DTM-1");
        open[1].emplace(L"DTM-2");

        for (const int index : order) {
            OpenDtm& closing = *open[index];
            const frame::Container& frame = closing.dtm.Frame();
            EXPECT_EQ(frame.Count(L"LockDataSet"), 1u);
            EXPECT_EQ(frame.Count(L"UnlockDataSet"), 0u);
            EXPECT_EQ(frame.Count(L"CloseActiveXControlRequest"), 0u);

            closing.ClickClose();
            ASSERT_TRUE(WaitUntil([&] { return frame.Count(L"CloseActiveXControlRequest") == 1; }));
            EXPECT_TRUE(frame::Ask(closing.control, &IDtmActiveXControl::PrepareToRelease));
            EXPECT_EQ(frame.Count(L"UnlockDataSet"), 1u);
            open[index].reset();
        }
    }
}

// The DTM counts the locks of its data set, not who holds them: a control that the frame refused the lock unlocks
// nothing as it closes, and the lock of another control on the same DTM stays until that one closes.
TEST(GuiModule, AControlThatWasRefusedTheLockGivesNoneBack)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const auto open = [&](const com::Ptr<IUnknown>& control, const wchar_t* invokeId, bool granted) {
        dtm.Frame().answers.lockDataSet = granted;
        EXPECT_TRUE(frame::Ask(control, &IDtmActiveXControl::Init, invokeId, frame::FunctionCallDocument(3),
                               dtm.Object().Get()));
    };
    const com::Ptr<IUnknown> refused = CreateControl();
    const com::Ptr<IUnknown> holder = CreateControl();
    open(refused, L"id-1", false);
    open(holder, L"id-2", true);
    EXPECT_TRUE(frame::Ask(refused, &IDtmActiveXControl::PrepareToRelease));
    EXPECT_EQ(dtm.Frame().Count(L"UnlockDataSet"), 0u);
    EXPECT_TRUE(frame::Ask(holder, &IDtmActiveXControl::PrepareToRelease));
    EXPECT_EQ(dtm.Frame().Count(L"LockDataSet"), 2u);
    EXPECT_EQ(dtm.Frame().Count(L"UnlockDataSet"), 1u);
}

// A control that has been closed has given back its lock, and the DTM no longer counts it as open.
void ExpectNothingLeftOfTheControl(frame::Dtm& dtm)
{
    const frame::Container& frame = dtm.Frame();
    EXPECT_EQ(frame.Count(L"LockDataSet"), frame.Count(L"UnlockDataSet"));
    EXPECT_EQ(frame.Count(L"OnApplicationClosed"), 1u);
    EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToDelete)) << "the DTM still counts the control as open";
}

// A frame may close a control from inside a call that the control's start makes, as one does that shows a message while
// it locks the data set and lets the user close the project meanwhile. The control then leaves nothing behind.
TEST(GuiModule, AControlThatIsClosedWhileItStartsGivesItsLockBack)
{
    for (const wchar_t* call : {L"LockDataSet", L"OnFunctionChanged"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(call)));
        frame::Dtm dtm;
        dtm.StartNew();
        const com::Ptr<IUnknown> control = CreateControl();
        bool closed = false;
        dtm.Frame().onCall = [&](const frame::Call& made) {
            if (made.name == call && !std::exchange(closed, true)) {
                EXPECT_TRUE(frame::Ask(control, &IDtmActiveXControl::PrepareToRelease));
            }
        };
        EXPECT_FALSE(frame::Ask(control, &IDtmActiveXControl::Init, L"id-1", frame::FunctionCallDocument(3),
                                dtm.Object().Get()));
        ASSERT_TRUE(closed);
        ExpectNothingLeftOfTheControl(dtm);
    }
}

// A start that the frame asks for while the first one still registers is refused, and does not hide a release that
// follows it inside the same call.
TEST(GuiModule, AControlRefusesASecondStartWhileTheFirstIsUnderWay)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const com::Ptr<IUnknown> control = CreateControl();
    std::optional<bool> second;
    dtm.Frame().onCall = [&](const frame::Call& made) {
        if (made.name == L"LockDataSet" && !second) {
            second = true; // before the call, which locks again if it is let through
            second = frame::Ask(control, &IDtmActiveXControl::Init, L"id-2", frame::FunctionCallDocument(3),
                                dtm.Object().Get());
            EXPECT_TRUE(frame::Ask(control, &IDtmActiveXControl::PrepareToRelease));
        }
    };
    EXPECT_FALSE(
        frame::Ask(control, &IDtmActiveXControl::Init, L"id-1", frame::FunctionCallDocument(3), dtm.Object().Get()));
    EXPECT_EQ(second, false);
    ExpectNothingLeftOfTheControl(dtm);
}

// The module may be unloaded once its last control has gone, but it stays: each load would take an index of
// thread-local storage that the runtime never gives back, and a frame that frees unused libraries after every control
// would end when they run out.
TEST(GuiModule, OutlivesItsLastControlHoweverOftenTheFrameFreesIt)
{
    constexpr int kRounds = 1200; // more loads than the process has indexes of thread-local storage
    for (int round = 0; round < kRounds; ++round) {
        CreateControl();
        CoFreeUnusedLibrariesEx(0, 0);
    }
    const HMODULE module = GetModuleHandleW(L"ZarnDTMGUI.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(CallExport(module, "DllCanUnloadNow"), S_OK);
    const DWORD index = TlsAlloc();
    EXPECT_NE(index, TLS_OUT_OF_INDEXES);
    TlsFree(index);

    AxWindow container(CreateControl().Get());
    EXPECT_TRUE(IsWindowVisible(container.Control()));
}

} // namespace
