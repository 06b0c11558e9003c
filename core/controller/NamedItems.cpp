/*
 * Answers the frame's reads and writes of items that are addressed by a text name. Small tables
 * turn a name into an installed file, a language key, a dialog title or a communication figure,
 * and the names that need code of their own are compared one after another. A name that matches
 * nothing throws ItemNotFound in both directions. Writing often starts an action, such as a
 * dialog, a print or a flush of the queue, rather than storing a value.
 */
#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/controller/DevicePart.h"
#include "core/controller/DTMCoreImpl.h"
#include "core/fdt/services/UserDialog.h"
#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>
#include <string_view>

namespace {

// What the text means depends on the table: a path relative to the installation, a language key or
// a dialog title.
struct NamedText {
    std::wstring_view name;
    const wchar_t* text;
};

constexpr NamedText kInstalledFiles[] = {
    {L"CompanyLogoPath", L".\\Image\\CompanyLogo.bmp"},
    {L"DeviceImagePath", L".\\Image\\DeviceZarn.bmp"},
    {L"AlarmInformationPath", L".\\XML\\AlarmInformation.xml"},
};

constexpr NamedText kLanguageKeys[] = {
    {L"DeviceCategory", L"ID_CATEGORY_OF_DEVICE"},
    {L"Manufacturer", L"ID_MANUFACTURER"},
};

constexpr wchar_t kNotAvailable[] = L"Function not available";

// Setting one of these shows its value to the user, under this title.
constexpr NamedText kMessageTitles[] = {
    {L"OutOfService", L"Information"},
    {L"TestTooLong", L"Warning"},
    {L"WrongPassword", L"Information"},
    {L"InformationDialog", kNotAvailable},
    {L"HealthInformationDialog", L"Health Information"},
};

struct NamedStatistic {
    std::wstring_view name;
    // A pointer to member, so that the table can be constant; it is applied to the live statistics
    // when the item is read.
    std::atomic<std::int32_t> ExchangeStatistics::*figure;
    // The VARIANT type in which the caller receives the figure.
    VARTYPE type;
};

constexpr NamedStatistic kStatistics[] = {
    {L"NbreOfReemission", &ExchangeStatistics::reemissions, VT_INT},
    {L"NbrComLost_AlarmService", &ExchangeStatistics::alarmConnectionsLost, VT_INT},
    {L"Transaction_Time", &ExchangeStatistics::transactionTime, VT_I4},
    {L"Time_out_Data", &ExchangeStatistics::dataTimeout, VT_I4},
    {L"Transaction_Time_AS", &ExchangeStatistics::alarmTransactionTime, VT_I4},
    {L"Time_out_AS", &ExchangeStatistics::alarmTimeout, VT_I4},
};

constexpr std::int16_t kPrintableViews[] = {2003, 5000};

// Takes any table whose rows have a name. The comparison is exact, including case, and null means
// no match, so callers can look up and test in one condition.
template <class Row, std::size_t kCount>
const Row* Find(const Row (&rows)[kCount], std::wstring_view name)
{
    const Row* row = std::ranges::find(rows, name, &Row::name);
    return row != std::end(rows) ? row : nullptr;
}

// Goes through double, which holds every 32-bit integer exactly, and then converts to the type
// that the item promises.
com::Variant Number(auto value, VARTYPE type)
{
    return com::Variant(static_cast<double>(value)).To(type);
}

} // namespace

com::Variant CDTMCoreImpl::Callback_GetItem(const std::wstring& name)
{
    if (const NamedText* file = Find(kInstalledFiles, name))
        return com::Variant(InstalledFile(file->text));
    if (const NamedText* key = Find(kLanguageKeys, name))
        return com::Variant(LanguageText(key->text));
    if (const NamedStatistic* statistic = Find(kStatistics, name))
        return Number((m_access.Statistics().*statistic->figure).load(), statistic->type);
    if (name == L"NbreComLost") // Nothing counts it.
        return Number(0, VT_INT);
    if (name == L"AlarmPollingPeriod")
        return Number(Device().alarms.GetPollingPeriod().count(), VT_UINT);
    if (name == L"MaxNumberOfWorkerQueueItems")
        return Number(m_queueLimit, VT_UINT);
    // Asked the other way round, the worker could send a notification after the UI manager was
    // found idle and finish before the queue was looked at: the answer would be true with that
    // notification still open.
    if (name == L"IsIdle") // For tools that wait until all is done. In this order, because the worker notifies.
        return com::Variant(m_queue.IsIdle() && GetUIManager().IsIdle());
    if (name == L"NumberOfITemInQueue")
        return Number(m_queue.GetCount(), VT_UI4);
    throw CBaseException(ErrorCode::ItemNotFound);
}

// The answer says little: most items answer false although they have done their work.
bool CDTMCoreImpl::Callback_SetItem(const std::wstring& name, const com::Variant& value)
{
    if (name == L"ShowHelp")
        return Guarded([&] { return ShowHelp(value); });
    if (name == L"AlarmPollingPeriod") {
        // The value is text in milliseconds: "5000" polls every five seconds.
        Device().alarms.SetPollingPeriod(std::chrono::milliseconds(CConversions::to_uint(value.ToText())));
        return true;
    }
    if (name == L"ConfirmDialog") {
        Ask(value.ToText(), MessageButtons::Ok, DefaultButton::Ok);
        return true;
    }

    // These only inform: the pressed button is dropped, whereas Ask broadcasts it.
    if (const NamedText* title = Find(kMessageTitles, name)) {
        CUserDialog(*this).ShowDialog(MessageType::Information, title->text, value.ToText());
    } else if (name == L"UserDialog") {
        // With private dialogs disabled the question is not shown, and no DialogAnswer goes out
        // for it.
        if (IsPrivateDialogEnabled())
            Ask(value.ToText(), MessageButtons::YesNo, DefaultButton::No);
    } else if (name == L"PrintView") {
        // Only 2003 and 5000 reach the print request; 2004, for example, brings up the message
        // instead.
        if (const std::int16_t view = CConversions::to_short(value.ToText()); std::ranges::count(kPrintableViews, view))
            Device().model.GetDocumentation().RequestPrint(view);
        else
            CUserDialog(*this).ShowDialog(MessageType::Information, kNotAvailable, L"No parameter to print");
    } else if (name == L"FlushQueue") {
        // The page of another control may still show the alarms: a poll that the flush takes leaves the timer to go on,
        // as the poll would have done.
        if (FlushQueue())
            Device().alarms.ResumePolling();
    } else if (name == L"MaxNumberOfWorkerQueueItems") {
        m_queueLimit = CConversions::to_uint(value.ToText());
    } else {
        throw CBaseException(ErrorCode::ItemNotFound);
    }
    return false;
}

// The pressed button does not come back through SetItem: it goes to the views as a DialogAnswer
// notification that carries its number as text.
void CDTMCoreImpl::Ask(const std::wstring& question, MessageButtons buttons, DefaultButton defaultButton)
{
    const ResultButton pressed =
        CUserDialog(*this).ShowDialog(MessageType::Question, {}, question, buttons, defaultButton);
    GetUIManager().BroadcastNotification(UpdateCode::DialogAnswer, std::to_wstring(ToNumber(pressed)));
}

// A page without a topic of its own gets the first one.
bool CDTMCoreImpl::ShowHelp(const com::Variant& context)
{
    const std::wstring file = InstalledFile(L"BrillHARTDTM.chm");
    // Narrowing to 16 bits keeps topics up to 32767 as they are; -1 is sign-extended and becomes
    // 4294967295.
    const auto topic = static_cast<DWORD>(static_cast<std::int16_t>(context.ToLong()));
    // The second call runs only when the first gave no valid window.
    return IsWindow(ShowHtmlHelp(file, topic)) || IsWindow(ShowHtmlHelp(file, 0));
}
