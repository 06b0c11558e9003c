#pragma once

#include "gui/views/common/DevicePage.h"

// What the three alarm configuration pages share: a status line at the bottom, and transfers that report to it.
class CAlarmSettingsPage : public CDevicePage {
protected:
    // The status line and the page's own buttons; the rest of the page lies above.
    static constexpr win::Rect kBottomRow =
        layout::Band(layout::kContent.Bottom() - layout::kButtonSize.height, layout::kButtonSize.height);
    // Whoever only passes through a page causes no traffic.
    static constexpr std::chrono::seconds kFirstReadDelay{1};

    CAlarmSettingsPage(const ViewContext& context, HeaderOptions header, int statusId);

    // The handler may object to an answer by returning false. ShowState runs at the start and at the end.
    using AnswerHandler = std::function<bool(const RequestResult&)>;
    void ReadFromDevice(Requests requests, AnswerHandler onSuccess);
    // The page can't be left or closed meanwhile, which would cut the change in half.
    void WriteToDevice(Requests requests, AnswerHandler onSuccess);

    virtual void ShowState() = 0;
    void OnAccessChanged() override { ShowState(); }
    void OnUpdate(UpdateCode code, std::wstring_view text) override;

    // One alarm's category, priority and switch travel as a record of their own.
    struct Classification {
        int category = 0;
        int priority = 0;
        int enabled = kOff; // as the device gives it
    };
    static Requests SelectClassification(int code); // for the next read of the record
    static Requests WriteClassification(int code, const Classification& classification);
    std::optional<Classification> ClassificationOf(int code) const; // none when the record read is another alarm's
    static void FillClassificationLists(win::ComboBox& category, win::ComboBox& priority);
    // An entry that the list doesn't offer is kept.
    static int ChoiceOr(const win::ComboBox& list, int read);
    // A switch is off or on. Another value that the device gives shows as neither, and is kept until the user clicks.
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;
    static void ShowSwitch(win::CheckBox& box, int value);
    static int SwitchOr(const win::CheckBox& box, int read);

    CStatusLine& m_status;

private:
    void Transfer(Requests requests, std::wstring_view activity, AnswerHandler onSuccess);

    // The ends of a line and the moves to another address that the page has heard of
    unsigned m_deviceChanges = 0;
};

// One sequence after the other.
Requests operator+(Requests first, const Requests& second);
