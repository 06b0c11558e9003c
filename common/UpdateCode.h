#pragma once

#include <cstdint>
#include <string_view>

// What the core tells the views through IUpdateUI. The comments give the text that comes with a code.
enum class UpdateCode : std::int32_t {
    DtmInfo = 1,            // a DTMInfo element
    ExplorerText = 3,       // for the explorer view only
    DialogAnswer = 50,      // the number of the pressed button
    ParameterChanged = 100, // the parameter's id
    UnitChanged = 110,      // the id of the parameter whose unit changed

    AlarmDescription = 400,  // an AlarmDescription document
    AlarmServiceBusy = 401,  // a message
    AlarmServiceError = 402, // understood by the views, never sent

    // Results of bulk requests: up to ArrayWritten with a BulkUpDownLoadResponse document, then with a message
    BulkResponse = 450, // understood by the views, never sent
    GroupWritten = 451,
    GroupRead = 452,
    ArrayFrameRead = 453,
    ArrayRead = 454,
    ArrayFrameWritten = 455,
    ArrayWritten = 456,
    BulkFailed = 457,
    ConnectionLost = 458,
    BulkWrongLength = 459,
    BulkRefused = 460,

    DownloadQueued = 500,
    UploadQueued = 501,
    DownloadFinished = 502, // "Success", "Error" or "Canceled"
    UploadFinished = 503,   // the same

    CommunicationStatus = 550, // the status byte in decimal
    ResponseCodeInfo = 551,    // a ResponseCodeInfo document

    // Only for a tracked command, with its ticket. One that causes no exchange may end without having started.
    RequestStarted = 560,
    RequestDone = 561,
    RequestFailed = 562,
    // It was meant for the positioner that the line had as it was queued, and another one may answer now: nothing of
    // it went out to that one.
    RequestNotSent = 563,
    // The line is about to be let go, or the frame moves the DTM to another address. A page stops at once what it has
    // started in the positioner; no text, or kEndsByAMove.
    CommunicationEnding = 570,
    // A new line or another address: another positioner may answer, and what a page has read may not be its own; no
    // text.
    DeviceMayHaveChanged = 571,
    // The positioner has reported a cold start: it has lost what it was doing, such as a calibration or a test; no
    // text.
    DeviceRestarted = 572,
    // After a move: the connection to the address that the DTM left has closed. What came on it since the move was the
    // last positioner's, and from now on only the one at the new address answers; no text.
    LeftAddressClosed = 573,

    MethodPage = 5000,
    MethodFinished = 5001,
};

// The text of CommunicationEnding at a move: what waits in the core then goes out only after the close of the
// connection to the old address, and at the new one, while what a page sends as it hears of the move goes out at the
// old one first.
inline constexpr std::wstring_view kEndsByAMove = L"move";
