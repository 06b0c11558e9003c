/*
 * Builds the windows of one form field and translates between what they show and the values as the
 * core counts them. Create picks an edit, a combo box or a row of radio buttons. The two with
 * choices share one mapping between an entry's position and its code. What the user does goes out
 * through onEntry and onEnter, which the form page connects after creation, and the windows stay
 * disabled until the page enables them.
 */
#include "gui/views/common/FormInput.h"

#include "common/Conversions.h"
#include "gui/generic/controls/PackedAscii.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOptionWidth = 44;

int CodeAt(const FormField& field, int position)
{
    // Without codes the position is the code itself. With them there must be one for each entry,
    // as at() throws beyond the last.
    return field.codes.empty() ? position : field.codes.at(position);
}

int PositionOf(const FormField& field, const std::wstring& value)
{
    const std::optional<double> code = ParseNumber(value);
    for (int position = 0; position < std::ssize(field.entries); ++position) {
        // Text that is no number leaves the optional empty, which equals no code. With codes 3, 5
        // and 9, the value "5" gives position 1; of duplicate codes the first wins.
        if (code == CodeAt(field, position))
            return position;
    }
    return win::kNoSelection;
}

class TextInput final : public CFormInput {
public:
    // The base class is set up first, so the initializer of m_edit can already use field, also
    // through Style().
    TextInput(CPage& page, const FormField& description, const win::Rect& bounds, win::Picture* statusIcon)
        : CFormInput(description, statusIcon), m_edit(page.Add<win::Edit>(field.id, L"", bounds, Style()))
    {
        m_edit.SetMaxLength(field.maxLength);
        m_edit.onChange = [this] { onEntry(); };
        if (!field.readOnly && field.kind == FieldKind::Packed)
            RestrictToPackedAscii(m_edit);
        else if (!field.readOnly && field.kind != FieldKind::Text)
            m_edit.onEnter = [this] { onEnter(); };
        page.SetTip(m_edit, field.tip);
    }

    std::wstring Value() const override
    {
        // The edit may show an entry's name or a scaled number here, so the value comes from what
        // Show was last given.
        if (field.readOnly)
            return m_value;
        const std::optional<double> number = ParseNumber(m_edit.Text());
        // An entry of 0.25 becomes floor(2.5 + 0.5) = 3 tenths, and -0.25 becomes -2. Text that is
        // no number goes out as typed, for the validator to refuse.
        if (field.kind == FieldKind::Tenths && number)
            return CConversions::to_string(std::floor(*number * 10 + 0.5)); // halves go up
        return m_edit.Text();
    }

    void Show(const std::wstring& value) override
    {
        m_value = value;
        m_edit.SetText(Format(value));
    }

    // Compares text, not numbers: in a plain number field, "05" typed over "5" counts as a change.
    bool Shows(const std::wstring& value) const override { return m_edit.Text() == Format(value); }
    void Enable(bool enabled) override { m_edit.Enable(enabled); }

private:
    DWORD Style() const
    {
        const bool isNumber = field.kind == FieldKind::Number || field.kind == FieldKind::Tenths;
        return (isNumber ? ES_RIGHT : 0) | (field.readOnly ? ES_READONLY | win::kNoTabStop : 0) |
               CPage::kStartsDisabled;
    }

    // An empty value is none: the field shows nothing.
    std::wstring Format(const std::wstring& value) const
    {
        if (value.empty())
            return {};
        // Entries reach an edit when a list or options field is read-only: it shows the name, or
        // otherEntry for a code that has none.
        if (!field.entries.empty()) {
            const int position = PositionOf(field, value);
            return std::wstring(position == win::kNoSelection ? field.otherEntry : field.entries[position]);
        }
        // For a value of blanks alone, npos + 1 wraps to 0 and the result is empty.
        if (field.kind == FieldKind::Text || field.kind == FieldKind::Packed) // the padding would leave no room to type
            return value.substr(0, value.find_last_not_of(L' ') + 1);
        const std::optional<double> number = ParseNumber(value);
        return field.kind == FieldKind::Tenths && number ? CConversions::to_string(*number / 10, 1) : value;
    }

    win::Edit& m_edit;
    std::wstring m_value;
};

// Derived classes deal in positions only; the codes stay in here.
class ChoiceInput : public CFormInput {
public:
    std::wstring Value() const override
    {
        return Selection() == win::kNoSelection ? L"" : std::to_wstring(CodeAt(field, Selection()));
    }
    void Show(const std::wstring& value) override { Select(PositionOf(field, value)); }
    // A value without an entry and an empty selection both give kNoSelection, so they count as
    // equal.
    bool Shows(const std::wstring& value) const override { return Selection() == PositionOf(field, value); }

protected:
    using CFormInput::CFormInput;

    virtual int Selection() const = 0;
    virtual void Select(int position) = 0;
};

class ListInput final : public ChoiceInput {
public:
    ListInput(CPage& page, const FormField& description, const win::Rect& bounds, win::Picture* statusIcon)
        : ChoiceInput(description, statusIcon),
          m_list(page.Add<win::ComboBox>(field.id, bounds, CPage::kStartsDisabled))
    {
        // The order must be that of field.entries, because the selected position is looked up
        // there.
        for (const std::wstring_view entry : field.entries)
            m_list.AddItem(entry);
        m_list.onSelect = [this] { onEntry(); };
        page.SetTip(m_list, field.tip);
    }

    void Enable(bool enabled) override { m_list.Enable(enabled); }

private:
    int Selection() const override { return m_list.Selection(); }
    void Select(int position) override { m_list.Select(position); }

    win::ComboBox& m_list;
};

class OptionsInput final : public ChoiceInput {
public:
    OptionsInput(CPage& page, const FormField& description, win::Rect bounds, win::Picture* statusIcon)
        : ChoiceInput(description, statusIcon)
    {
        for (std::size_t i = 0; i < field.entries.size(); ++i) {
            bounds.width = std::max(kOptionWidth, win::MeasureText(field.entries[i]).width + 3 * layout::kGap);
            // Only the first button starts a group, which makes the arrow keys move within this
            // field's options.
            auto& option =
                page.Add<win::RadioButton>(i < field.optionIds.size() ? field.optionIds[i] : win::kNoId,
                                           field.entries[i], bounds, (i == 0 ? WS_GROUP : 0) | CPage::kStartsDisabled);
            option.onClick = [this] { onEntry(); };
            option.ChooseOnlyByClick(); // what is chosen is written at the next Apply
            page.SetTip(option, field.tip);
            m_options.push_back(&option);
            bounds.x = bounds.Right();
        }
    }

    void Enable(bool enabled) override
    {
        for (win::RadioButton* option : m_options)
            option->Enable(enabled);
    }

private:
    int Selection() const override
    {
        const auto checked = std::ranges::find_if(m_options, &win::RadioButton::IsChecked);
        return checked == m_options.end() ? win::kNoSelection : static_cast<int>(checked - m_options.begin());
    }

    void Select(int position) override
    {
        for (int i = 0; i < std::ssize(m_options); ++i)
            m_options[i]->SetChecked(i == position);
        // Without a tab stop the Tab key would pass the whole group by. front() needs at least one
        // option.
        if (position == win::kNoSelection) // unchecking takes the tab stop away
            m_options.front()->ModifyStyle(0, WS_TABSTOP);
    }

    std::vector<win::RadioButton*> m_options;
};

} // namespace

// The input keeps a reference to the field, which must outlive it.
std::unique_ptr<CFormInput> CFormInput::Create(CPage& page, const FormField& field, const win::Rect& bounds,
                                               win::Picture* icon)
{
    if (field.kind == FieldKind::List && !field.readOnly)
        return std::make_unique<ListInput>(page, field, bounds, icon);
    if (field.kind == FieldKind::Options && !field.readOnly)
        return std::make_unique<OptionsInput>(page, field, bounds, icon);
    return std::make_unique<TextInput>(page, field, bounds, icon);
}

std::optional<double> ParseNumber(std::wstring_view text)
{
    try {
        return CConversions::to_double(text);
    } catch (const std::exception&) {
        return {};
    }
}
