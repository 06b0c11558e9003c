#pragma once

#include "gui/views/common/Page.h"
#include "platform/instruments/Lamp.h"

enum class TestLamp { None, Ok, InProgress, Aborted };

// The box "Test Status": three lamps, of which at most one is lit, the progress of an upload, and a text.
class CTestStatusBox {
public:
    CTestStatusBox(CPage& page, int textId, int progressId, std::wstring_view abortedCaption);

    void Light(TestLamp lamp); // InProgress blinks
    TestLamp Lit() const { return m_lit; }

    // These two hide the progress.
    void SetText(std::wstring_view text);
    void SetError(std::wstring_view text);
    void Clear();
    // Shows the error until another text replaces it, also as the page begins again for a new line or address: the
    // positioner may still run the test that could not be aborted at the end of the line.
    void SetLastingError(std::wstring_view text);
    // For a new line or address: clears all but a lasting error.
    void ClearForNewLine();
    // For a read that is repeated until it succeeds: its failure is shown for as long as it lasts.
    bool CheckPoll(const RequestResult& result);
    // Shows the text and an empty progress bar, which the handler fills. What comes after `bytes` doesn't count.
    ProgressHandler BeginUpload(std::wstring_view text, std::size_t bytes);

private:
    instruments::Lamp& m_ok;
    instruments::Lamp& m_inProgress;
    instruments::Lamp& m_aborted;
    win::ProgressBar& m_progress;
    CStatusLine& m_text;
    win::Timer& m_blink;
    TestLamp m_lit = TestLamp::None;
    bool m_showsFailedPoll = false;
    bool m_lasting = false;
};
