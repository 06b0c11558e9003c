#pragma once

#include "gui/views/common/DevicePage.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CFormInput;

enum class FieldKind {
    Number,  // as the core formats it
    Tenths,  // the core counts tenths, the user sees one decimal
    Text,    //
    Packed,  // a text in the capitals of HART's packed ASCII
    List,    // a drop-down list; read-only, the entry's text
    Options, // radio buttons in a row
};

// Inclusive, as the core counts.
struct FieldRange {
    double minimum;
    double maximum;
};

struct FormField {
    Param parameter;
    int id;
    std::wstring_view label; // or a key in braces; empty: the field stands beside the one before it, as its unit
    FieldKind kind = FieldKind::Number;
    std::wstring_view tip = {};
    std::optional<std::wstring_view> initial = {}; // what Default shows, as the core counts; none: left alone
    bool readOnly = false;
    std::wstring_view unit = {};
    int maxLength = 0;

    std::vector<std::wstring_view> entries = {};
    std::vector<int> codes = {};       // the values of the entries; none: their positions
    std::vector<int> optionIds = {};   // the ids of the radio buttons
    std::wstring_view otherEntry = {}; // read-only: the text for a value without an entry

    // A number keeps to the core's range, or to the one that the field of this unit selects by its value.
    std::optional<Param> rangeUnit = {};
    std::vector<FieldRange> ranges = {};
    bool converted = false; // by the core, when the user chooses another unit

    std::wstring_view note = {}; // to the right, up to two lines; in a section of one column
    int noteId = win::kNoId;
    int iconId = win::kNoId;
    int width = 0; // 0: that of a number or a list
};

using FieldEntries = std::vector<std::wstring_view>;

// A drop-down list that the user chooses from. Default shows the entry of `initial`.
inline FormField ListField(Param parameter, int id, std::wstring_view label, std::wstring_view tip,
                           std::wstring_view initial, FieldEntries entries, std::vector<int> codes = {})
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = FieldKind::List,
            .tip = tip,
            .initial = initial,
            .entries = std::move(entries),
            .codes = std::move(codes)};
}

// The entry of a value that the page only shows.
inline FormField ShownListField(Param parameter, int id, std::wstring_view label, std::wstring_view tip,
                                FieldEntries entries, std::wstring_view otherEntry = {})
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = FieldKind::List,
            .tip = tip,
            .readOnly = true,
            .entries = std::move(entries),
            .otherEntry = otherEntry};
}

struct FormSection {
    std::wstring_view title;
    std::vector<FormField> fields; // column by column
    int columns = 1;
    std::wstring_view note = {}; // above the fields
};

struct FormIds {
    int read;
    int defaults;
    int apply;
    int status;
};

struct Form {
    HeaderOptions header;
    FormIds ids;
    Requests read;
    Requests write;
    std::vector<FormSection> sections;
    std::wstring_view note = {};            // above the sections
    int ownHeight = 0;                      // left free between the sections and the buttons: see OwnArea
    std::chrono::seconds firstReadDelay{1}; // whoever only passes through the page causes no traffic
};

// A Read/Default/Apply page. It reads a second after it is shown. Entries stay on the screen until Apply, which sets
// the values that differ from the core's (lists first), writes and reads back. Apply is on once everything has been
// read, while the user may edit and all entries are valid; the status line tells of any failure.
//
//     CTuningView(const ViewContext& context)
//         : CFormPage(context, {.header = {.title = L"TUNING", .back = ViewId::Custom},
//                               .ids = {.read = 697, .defaults = 710, .apply = 698, .status = 760},
//                               .read = {Request::ReadGroup(Group::Tuning)},
//                               .write = {Request::WriteGroup(Group::Tuning)},
//                               .sections = {{L"Settings", {{.parameter = Param::ClosingTime, .id = 689,
//                                             .label = L"Closing time:", .initial = L"0.0", .unit = L"s"}}}}})
//     {}
//
// The texts of the table must outlive the page. A parameter may have further fields that are read-only: they mirror it.
class CFormPage : public CDevicePage {
public:
    CFormPage(const ViewContext& context, Form form);
    ~CFormPage() override;

protected:
    const win::Rect& OwnArea() const { return m_ownArea; }
    // What a field holds, as the core counts; none when it is no number or has no selection.
    std::optional<double> EnteredNumber(Param parameter) const;
    // Runs the next two anew. The form does so itself after every entry and every answer.
    void ShowState();
    // Drops what the user has entered in the field, which the page may no longer write, for the positioner's value
    // that it showed last. Only while the user may edit: a read under way brings that value anew.
    void DropEntry(Param parameter);

    virtual bool IsFieldEnabled(Param) const { return true; }
    // An objection to an entry that is within its range.
    virtual std::optional<std::wstring> FindFieldError(Param) const { return {}; }
    virtual void OnFieldChanged(Param) {} // by the user
    virtual void OnValuesRead() {}        // all of them, and they are shown
    // After a failed Apply the core holds the entries, the positioner perhaps not: what to read back then.
    virtual Requests ReadBackAfterFailedApply() const { return {}; }
    virtual Requests ReadRequests() const { return m_form.read; }
    virtual Requests WriteRequests() const { return m_form.write; }

    // An override calls these.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnAccessChanged() override { ShowState(); }
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;

private:
    enum class State { Unread, Busy, Editing };

    int AddSection(const FormSection& section, int top);
    void Read();
    void ShowDefaults();
    void Apply();
    void Transfer(Requests writes, std::wstring_view activity);
    void WriteAndRead(const ResultHandler& onResult);
    void OnEntry(const CFormInput& input);
    void ShowField(Param parameter);
    // Shows the value as the device's, which the user has yet to change.
    void ShowDevicesValue(Param parameter);
    // The entry is what the page last showed as the device's value, and so is no choice of the user.
    bool IsUntouched(Param parameter) const;
    // Shows the device's value that the core has been given in a field that the user has left as it was. True if so.
    bool FollowDevice(Param parameter);
    void FollowDeviceAfterFailure();
    void Commit(CFormInput& input);
    void ConvertEntries(const CFormInput& unit);
    void Mirror(const CFormInput& input);
    bool HasField(Param parameter) const;
    CFormInput& InputOf(Param parameter) const;
    std::optional<std::wstring> Store(const CFormInput& input);
    std::optional<std::wstring> FindError(const CFormInput& input) const;

    const Form m_form;
    std::vector<std::unique_ptr<CFormInput>> m_inputs;
    win::Rect m_ownArea;
    CStatusLine* m_status = nullptr;
    win::Button* m_read = nullptr;
    win::Button* m_default = nullptr;
    win::Button* m_apply = nullptr;
    win::Timer& m_firstRead;
    State m_state = State::Unread;
    bool m_readAgain = false; // the answer on its way may be older than a download
    // What another control had chosen as the read under way was asked, which that read is to read past. A choice made
    // during it is read past in turn; one that the read leaves as it was ends the reading, unless the page heard of it
    // as chosen again.
    std::map<Param, std::wstring> m_choicesReadPast;
    bool m_choseAgainReadPast = false;     // they were those of the read before, chosen again during this one
    std::set<Param> m_heardChosen;         // heard of as chosen by a view during the read under way
    Requests m_unwritten;                  // what Apply has yet to hand to the core
    Requests m_readBackWhenLeft;           // while its writes are under way
    std::map<Param, std::wstring> m_shown; // the device's value that each field showed last
};
