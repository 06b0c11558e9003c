/*
 * Fills a menu page with two groups of read-only facts: the software's own version and date, set
 * once from constants, and four facts of the positioner. Activation and a possible change of
 * device both start a one-shot timer, and the timer and the Read button both lead to Read(), which
 * asks for one parameter group. The values reach the edits through OnParameter(), not through the
 * request's callback. The callback sets the status line and starts over when the device changed
 * while the request ran.
 */
#include "gui/views/configuration/InformationView.h"

#include <cwchar>
#include <iterator>
#include <ProductVersion.h>

using namespace layout;

namespace {

constexpr int kStatusId = 760;
constexpr int kFirstYear = 2000;

// Month and day are padded to two digits, so 2015, 3 and 7 give 2015-03-07. Three ints of up to 11
// characters, two dashes and the terminator need 36 of the 40 places.
std::wstring FormatDate(int year, int month, int day)
{
    wchar_t text[40]{};
    std::swprintf(text, std::size(text), L"%d-%02d-%02d", year, month, day);
    return text;
}

} // namespace

CInformationView::CInformationView(const ViewContext& context)
    : CMenuPage(context, {.title = L"INFORMATION", .back = ViewId::Configuration, .backTip = L"{REDIRECT_MAINCONFIG}"},
                {L"Configuration Options",
                 {{615, L"Actuator", ViewId::Actuator, L"{REDIRECT_ACTUATOR}"},
                  {616, L"Valve", ViewId::Valve, L"{REDIRECT_VALVE}"},
                  {618, L"HART Information", ViewId::HartInformation, L"{REDIRECT_HART}"}}})
{
    const win::Rect dtmBox = Below(MenuBox(), GroupHeight(RowsHeight(1)));
    const win::Rect dtm = AddGroup(L"DTM Software Information", dtmBox);
    AddFact(843, L"Software Version:", dtm, 0, 0).SetText(kProductVersion);
    AddFact(844, L"Release Date:", dtm, 1, 0).SetText(kProductReleaseDate);

    const win::Rect deviceBox = Below(dtmBox, GroupHeight(RowsHeight(2)));
    const win::Rect device = AddGroup(L"Device Information", deviceBox);
    m_serialNumber = &AddFact(666, L"Serial Number:", device, 0, 0);
    m_hardwareVersion = &AddFact(667, L"Hardware Version:", device, 1, 0);
    m_softwareVersion = &AddFact(668, L"Software Version:", device, 0, 1);
    m_releaseDate = &AddFact(671, L"Release Date:", device, 1, 1);

    const win::Rect buttons = Below(deviceBox, kButtonSize.height);
    m_status = &Add<CStatusLine>(kStatusId, LeftOfButtons(buttons, 1));
    AddButton(753, L"Read", ButtonAt(buttons, 0, 1), L"{READ}", [this] { Read(); });
}

win::Edit& CInformationView::AddFact(int id, std::wstring_view label, const win::Rect& area, int column, int row)
{
    // The area is split into two columns, and ES_READONLY lets the user select and copy a fact but
    // not type over it.
    return AddEditRow(id, label, Row(Column(area, column, 2), row), {.width = kListWidth, .style = ES_READONLY}).input;
}

void CInformationView::OnActivate()
{
    // Only the status is cleared here: facts from an earlier visit stay until the read brings new
    // ones.
    m_status->SetText({});
    m_firstRead.StartOnce(kFirstReadDelay);
}

// A new line or another address may lead to another positioner: the facts shown are the last one's, also when the
// read of the new one fails.
void CInformationView::OnDeviceMayHaveChanged()
{
    ForgetTheDevice();
    m_firstRead.StartOnce(kFirstReadDelay);
}

void CInformationView::ForgetTheDevice()
{
    for (win::Edit* fact : {m_serialNumber, m_hardwareVersion, m_softwareVersion, m_releaseDate})
        fact->SetText({});
}

void CInformationView::Read()
{
    // The button may be pressed before the delay has run out; without this stop the timer would
    // send the same read again.
    m_firstRead.Stop();
    m_status->SetText(L"Reading from the device ...");
    // The change count is captured by value when the request leaves. Sent at count 4 and answered
    // at 5, the result is ignored, even a successful one, and another read follows after the
    // delay.
    Send(Request::ReadGroup(Group::DeviceInformation),
         [this, changes = Device().deviceChanges](const RequestResult& result) {
             if (changes != Device().deviceChanges) { // what it brought may be the last positioner's
                 m_status->SetText({});
                 ForgetTheDevice();
                 return m_firstRead.StartOnce(kFirstReadDelay);
             }
             result ? m_status->SetText({}) : m_status->SetError(result.message);
         });
}

// The version and the date are put together when their last part arrives.
void CInformationView::OnParameter(Param parameter)
{
    switch (parameter) {
    case Param::SerialNumber:
        return m_serialNumber->SetText(TextOf(parameter));
    case Param::HardwareVersion:
        return m_hardwareVersion->SetText(TextOf(parameter));
    case Param::SoftwareLowVersion:
        // Only the arrival of the low version sets this text, so the other two parts must be held
        // by then: 2, 1 and 7 give 2.1.7.
        return m_softwareVersion->SetText(TextOf(Param::SoftwareVersion) + L"." + TextOf(Param::Capability) + L"." +
                                          TextOf(parameter));
    case Param::ReleaseYear:
        // The year arrives as an offset from 2000, so 15 becomes 2015.
        return m_releaseDate->SetText(FormatDate(kFirstYear + IntegerOf(parameter), IntegerOf(Param::ReleaseMonth),
                                                 IntegerOf(Param::ReleaseDay)));
    default:
        break;
    }
}
