#include "tools/workbench/MainWindow.h"

#include "platform/com/Guid.h"
#include "platform/system/Encoding.h"
#include "platform/system/File.h"
#include "platform/window/Dialogs.h"
#include "platform/xml/Xml.h"

#include <commctrl.h>

#include <stdexcept>

namespace workbench {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kTitle[] = L"Zarn HART DTM workbench";
constexpr UINT kFirstCommand = 100;
constexpr UINT kCloseViewMessage = WM_APP;
const win::FileDialog kProjectFiles{L"Projects (*.zarn)|*.zarn|All files|*.*", L"zarn"};

struct SampleAlarm {
    std::uint8_t code;
    std::uint8_t category;
    std::uint8_t priority;
};

constexpr SampleAlarm kSampleAlarms[] = {
    {22, 1, 1}, // high friction
    {39, 0, 2}, // low supply pressure
};

} // namespace

MainWindow::MainWindow()
    : Window({.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, .text = kTitle, .bounds = {20, 20, 1210, 880}}),
      m_viewArea({.parent = Handle(), .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN}),
      m_statusLine({.parent = Handle(), .systemClass = STATUSCLASSNAMEW}),
      m_plant(m_viewArea.Handle(), std::bind_front(&MainWindow::OnFrameCall, this))
{
    SetMenu(Handle(), CreateMenu());
    AddMenu(L"&Project", ProjectMenu());
    AddMenu(L"&Device", DeviceMenu());
    AddMenu(L"&User level", UserMenu());
    AddMenu(L"&Simulator", SimulatorMenu());
    DrawMenuBar(Handle());
    ShowWindow(Handle(), SW_SHOWNORMAL);
    OnResize();
    Run([&] { m_plant.Start({}); });
}

void MainWindow::AddMenu(const wchar_t* title, std::vector<MenuEntry> entries)
{
    const HMENU menu = CreatePopupMenu(); // destroyed with the window
    AppendMenuW(GetMenu(Handle()), MF_POPUP, reinterpret_cast<UINT_PTR>(menu), title);
    for (MenuEntry& entry : entries) {
        AppendMenuW(menu, entry.text.empty() ? MF_SEPARATOR : MF_STRING, kFirstCommand + m_entries.size(),
                    entry.text.c_str());
        m_entries.push_back(std::move(entry));
    }
}

std::vector<MainWindow::MenuEntry> MainWindow::ProjectMenu()
{
    return {
        {L"&Open...", [this] { OpenProject(); }},
        {L"&Save...", [this] { SaveProject(); }},
        {},
        {L"E&xit", [this] { Post(WM_CLOSE); }},
    };
}

std::vector<MainWindow::MenuEntry> MainWindow::DeviceMenu()
{
    const auto connected = [this] { return m_plant.IsConnected(); };
    return {
        {L"&Connect", [this] { m_plant.Connect(); }, {}, std::not_fn(connected)},
        {L"D&isconnect", [this] { m_plant.Disconnect(); }, {}, connected},
        {L"Open &view", [this] { m_plant.OpenView(); }, {}, [=, this] { return connected() && !m_plant.HasView(); }},
        {},
        {L"&Upload from the device", [this] { Transfer(&IDtmOnlineParameter::UploadRequest); }, {}, connected},
        {L"&Download to the device", [this] { Transfer(&IDtmOnlineParameter::DownloadRequest); }, {}, connected},
    };
}

std::vector<MainWindow::MenuEntry> MainWindow::UserMenu()
{
    const auto level = [this](const wchar_t* text, const wchar_t* name) {
        return MenuEntry{text, [=, this] { m_plant.SetUserLevel(name); },
                         [=, this] { return m_plant.UserLevel() == name; }};
    };
    return {level(L"&Observer", L"observer"), level(L"O&perator", L"operator"), level(L"&Maintenance", L"maintenance"),
            level(L"Planning &engineer", L"planningEngineer")};
}

std::vector<MainWindow::MenuEntry> MainWindow::SimulatorMenu()
{
    namespace fault = positioner::fault;
    const auto profile = [this](const wchar_t* text, positioner::Profile chosen) {
        const auto choose = [=, this] {
            m_plant.SetProfile(chosen);
            m_fault.clear();
        };
        return MenuEntry{text, choose, [=, this] { return m_plant.Profile() == chosen; }};
    };
    const auto lasting = [this](const wchar_t* text, const positioner::Fault& chosen) {
        const std::wstring name = chosen ? text : L"";
        const auto choose = [=, this] {
            m_plant.Device().ClearFaults();
            if (chosen)
                m_plant.Device().Inject(chosen);
            m_fault = name;
        };
        return MenuEntry{text, choose, [=, this] { return m_fault == name; }};
    };
    const auto raiseAlarms = [this] {
        for (const auto& [code, category, priority] : kSampleAlarms)
            m_plant.Device().RaiseAlarm(code, category, priority);
    };
    const auto clearAlarms = [this] {
        for (const SampleAlarm& alarm : kSampleAlarms)
            m_plant.Device().ClearAlarm(alarm.code);
    };
    return {
        profile(L"C&urrent positioner", positioner::Profile::Current),
        profile(L"&Older positioner", positioner::Profile::Older),
        {},
        {L"&Raise two alarms", raiseAlarms},
        {L"&Clear the alarms", clearAlarms},
        {},
        lasting(L"&No fault", {}),
        lasting(L"&Silence", fault::Silence()),
        lasting(L"S&low answers", fault::Delay(700ms)),
        lasting(L"R&efusals", fault::ResponseCode(positioner::kAccessRestricted)),
        lasting(L"Co&mmunication errors", fault::CommunicationStatus()),
        lasting(L"&Garbled answers", fault::GarbledAnswer()),
        {L"&Abort the connection once",
         [this] { m_plant.Device().Inject(fault::Abort(), positioner::kEverything, {.times = 1}); }},
    };
}

void MainWindow::UpdateMenus()
{
    UINT id = kFirstCommand;
    for (const MenuEntry& entry : m_entries) {
        CheckMenuItem(GetMenu(Handle()), id, entry.isChecked && entry.isChecked() ? MF_CHECKED : MF_UNCHECKED);
        EnableMenuItem(GetMenu(Handle()), id++, !entry.isEnabled || entry.isEnabled() ? MF_ENABLED : MF_GRAYED);
    }
}

void MainWindow::Run(const std::function<void()>& command)
{
    Enable(false);
    try {
        command();
    } catch (const std::exception& error) {
        m_statusLine.SetText(sys::FromUtf8(error.what()));
        MessageBeep(MB_ICONERROR);
    }
    Enable();
}

void MainWindow::OpenProject()
{
    if (const auto file = win::AskFileToOpen(Handle(), kProjectFiles)) {
        const auto content = sys::ReadWholeFile(*file);
        if (!content)
            throw std::runtime_error("The project can't be read.");
        m_plant.Start(frame::ProjectData(content->begin(), content->end()));
        m_statusLine.SetText(L"Opened " + file->wstring());
    }
}

void MainWindow::SaveProject()
{
    if (const auto file = win::AskFileToSave(Handle(), kProjectFiles)) {
        const frame::ProjectData project = m_plant.Dtm().Save();
        if (!sys::WriteWholeFile(*file, std::string(project.begin(), project.end())))
            throw std::runtime_error("The project can't be written.");
        m_statusLine.SetText(L"Saved " + file->wstring());
    }
}

void MainWindow::Transfer(HRESULT (STDMETHODCALLTYPE IDtmOnlineParameter::*request)(BSTR, BSTR, VARIANT_BOOL*))
{
    if (!m_plant.Dtm().Ask(request, com::NewUuid(), L"FDT"))
        throw std::runtime_error("The DTM refused the transfer.");
}

void MainWindow::OnFrameCall(frame::Container& container, const frame::Call& call)
{
    const auto& [name, arguments] = call;
    const auto outcome = [&call] { return call.arguments.back() == L"1" ? L" finished." : L" failed."; };
    if (name == L"OnErrorMessage")
        m_statusLine.SetText(L"Error: " + arguments[1]);
    else if (name == L"OnProgress" && arguments.back() == L"1")
        m_statusLine.SetText(arguments[1] + L" " + arguments[2] + L" %");
    else if (name == L"OnUploadFinished")
        m_statusLine.SetText(std::wstring(L"Upload") + outcome());
    else if (name == L"OnDownloadFinished")
        m_statusLine.SetText(std::wstring(L"Download") + outcome());
    else if (name == L"OnOnlineStateChanged")
        m_statusLine.SetText(arguments.back() == L"1" ? L"Online" : L"Offline");
    else if (name == L"CloseActiveXControlRequest")
        Post(kCloseViewMessage);
    else if (name == L"UserDialog")
        container.answers.dialogButton = AskUser(arguments.back());
}

std::wstring MainWindow::AskUser(const std::wstring& userMessage)
{
    const xml::Node message = xml::Document::Parse(userMessage).Select(L"//FDTUserMessage");
    std::wstring text;
    for (const xml::Node& line : message.Children())
        text += line.AttributeOr(L"fdt:string") + L'\n';

    const bool isQuestion = message.AttributeOr(L"messageButtons").starts_with(L"buttonsYesNo");
    const int answer =
        win::ShowMessage(Handle(), text, message.AttributeOr(L"title", kTitle), isQuestion ? MB_YESNO : MB_OK);
    return answer == IDYES ? L"buttonYes" : answer == IDNO ? L"buttonNo" : L"buttonOk";
}

win::Answer MainWindow::OnMessage(const win::Message& message)
{
    switch (message.id) {
    case WM_INITMENU:
        UpdateMenus();
        return 0;
    case WM_COMMAND:
        if (const std::size_t index = LOWORD(message.wParam) - kFirstCommand; index < m_entries.size())
            Run(m_entries[index].action);
        return 0;
    case kCloseViewMessage:
        Run([&] { m_plant.CloseView(); });
        return 0;
    case WM_CLOSE:
        Run([&] {
            m_plant.Stop();
            PostQuitMessage(EXIT_SUCCESS);
        });
        return 0;
    default:
        return {};
    }
}

void MainWindow::OnResize()
{
    m_statusLine.Send(WM_SIZE); // a status bar places itself
    m_viewArea.SetBounds({0, 0, ClientSize().width, m_statusLine.Bounds().y});
    m_plant.ResizeView();
}

} // namespace workbench
