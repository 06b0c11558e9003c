#pragma once

#include "common/CommandNumber.h"
#include "core/communication/connection/HartDocuments.h"
#include "core/communication/connection/HARTResponse.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/fdt/documents/SchemaVersion.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>

class CCommunicationProvider;

inline constexpr std::chrono::milliseconds kHartAccessTimeout{10'000};

// The one way to talk HART over the frame's channel. Hold a CAutoHARTAccessRelease around a whole transaction: the
// connection check, the exchange and the handling of its answer.
//
// Requests throw CBaseException: "No response available" when the wait ends without one (details "0") or by an abort
// ("3"), "FDT communication error" when the channel reports one, "Invalid communication data" when its answer can't be
// read (an answer to the check of the device's identity that can't be read throws the reader's own error: the request
// has not gone out), or what the provider throws. When the check goes before the request and the device shows no
// identity in its answer, as when it is busy, they throw "Requested information is not available"; when it shows
// another one, "Device type not supported".
class CHartAccessSynchron {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{10'000};
    // Every failure adds a second to the wait that the services ask for, and the DTM cannot go offline during a wait.
    static constexpr std::chrono::milliseconds kLongestExchangeWait{30'000};

    struct WaitTimes {
        std::chrono::milliseconds connect = kDefaultWait;
        std::chrono::milliseconds dataExchange = kDefaultWait;
        std::chrono::milliseconds disconnect = kDefaultWait;

        bool operator==(const WaitTimes&) const = default;
    };

    struct ConnectArguments {
        std::wstring tag;
        std::uint8_t shortAddress = 0;
        std::wstring systemTag = {};
        SchemaVersion schemaVersion = {};
    };

    // What a device answers to command 0 to say who made it and what it is.
    struct Identity {
        std::uint8_t manufacturer = 0;
        std::uint8_t deviceType = 0;

        bool IsGivenBy(std::span<const std::uint8_t> uniqueIdentifier) const;
    };

    explicit CHartAccessSynchron(CCommunicationProvider& provider) : m_provider(provider) {}

    // Called without a lock: the positioner tells each master only once, in whichever answer comes first. For an answer
    // that the request waits for, on the thread that exchanges and before the answer is handed on, even when the
    // answer is refused as another command's; for one that comes too late, on the events thread as it is dropped. Not
    // for an answer that names another connection than the line's: another DTM's positioner has given it.
    void OnColdStart(std::function<void()> listener);
    // Called where OnColdStart's listener is, when an answer tells that the configuration has changed and the one
    // before it on this line did not. The device keeps telling it in every answer until a master resets it, which this
    // one doesn't: only the first answer that tells it is news.
    void OnConfigurationChanged(std::function<void()> listener);

    // From then on, a connection carries no command but 0 until an answer to 0 has shown this identity: the line may
    // have been made again to another device at the same address. Once a connection has shown it, the later ones of
    // the line must also show the same device, for the requests that wait were meant for that one.
    void ExpectIdentity(Identity identity);
    // For a new line: any device of the expected identity may answer on it.
    void ForgetDevice();
    // Until the address is let go, a connection that is made goes to the address that the connect arguments have now,
    // whatever they are set to meanwhile: after a move, what stops the work that the positioner there runs must reach
    // it, though a failed exchange may have ended the connection. The first request there checks the device again, for
    // another positioner may have been given the address. A new line lets it go too.
    void KeepAddress();
    // How often the address has been kept. A close that lets go of it, given what this was when the close began, keeps
    // it for a move that came meanwhile, and answers false: that move's stops are yet to go out there.
    unsigned AddressKeeps() const;
    // Whether the address is kept: what goes out now goes to the positioner at the address that a move left.
    bool KeepsAddress() const;
    void LetAddressGo();
    bool LetAddressGo(unsigned keepsBefore);

    // What a device answers to command 0 after its maker and type, to tell itself from the others of its kind.
    using DeviceId = std::array<std::uint8_t, 3>;

    // The views hear that the line ends, or that the DTM moves: what they send for the line's last device from then on
    // is meant for the positioner that the line has now. On a new line nothing is, until they hear so again.
    void NoteLastDevice();

    // The positioner that a request for the line's last device is meant for, as the views last heard of the end of the
    // line or of a move when the request was queued. Requests queued ahead of it may reach another positioner at a new
    // address, which a later end of the line would note in turn: the request stays with the one that it was sent for.
    struct LastDevice {
        std::uint64_t line = 0;
        bool noted = false;              // on that line, before the request was queued
        std::optional<DeviceId> id = {}; // none when no connection of the line had shown a device yet
    };
    LastDevice MarkLastDevice() const;

    // While it lives, a device that answers the check must be the one that the request was marked for: a stop that no
    // device answered at the old address goes out at the new one for the positioner that ran the work, and another that
    // answers there, which may run the work of another master, does not take it. A request marked on an earlier line,
    // or on this one before its end or move was heard of, throws "Device type not supported": it was meant for the
    // last line's positioner, and another one of the kind may answer on this one.
    class LastDeviceOnly {
    public:
        LastDeviceOnly(CHartAccessSynchron& access, const std::optional<LastDevice>& marked);
        ~LastDeviceOnly();
        LastDeviceOnly(const LastDeviceOnly&) = delete;
        LastDeviceOnly& operator=(const LastDeviceOnly&) = delete;

    private:
        CHartAccessSynchron& m_access;
        const bool m_only;
    };

    // Where a connection that is made now goes: the address kept, or else the one that the connect arguments name.
    std::uint8_t ConnectAddress() const;

    // While it lives, a connection is made to this address alone: what may change the positioner that the line had as a
    // request was queued goes to no other one that a move leads to. A connection to another address throws "Device type
    // not supported", before it is asked for, or once the one that was being made as the DTM moved is let go.
    class AddressOnly {
    public:
        AddressOnly(CHartAccessSynchron& access, std::optional<std::uint8_t> address);
        ~AddressOnly();
        AddressOnly(const AddressOnly&) = delete;
        AddressOnly& operator=(const AddressOnly&) = delete;

        // Whether a connection to another address has been refused meanwhile.
        bool HasRefusedAnother() const;

    private:
        CHartAccessSynchron& m_access;
        const bool m_only;
    };

    // From any thread, for the next request. Another address forgets the device once a connection reaches it.
    void SetWaitTimes(const WaitTimes& waits);
    WaitTimes GetWaitTimes() const;
    void SetConnectArguments(ConnectArguments arguments);

    bool IsConnected() const;
    // Whether a connection has been made on this line: a request may have reached the device, though the connection
    // has ended since.
    bool HasBeenConnected() const;
    void Reconnect();
    void EnsureConnected();
    void Disconnect();

    // Needs a connection.
    HARTResponse DataExchange(CommandNumber command, std::span<const std::uint8_t> request = {});

    // Does not wait; a failure is logged.
    void Abort() noexcept;

    // For the thread that has exchanged, before its apartment ends: the document for the responses was made there.
    void LeaveApartment();

    bool ObtainOwnership(std::chrono::milliseconds timeout);
    void ReleaseOwnership();

    // Of the exchanges of this line alone: another positioner, on another line, has figures of its own.
    ExchangeStatistics& Statistics() { return m_statistics; }

    // The requests handed to the line that the device may have carried out: all but those that it answered by refusing
    // them, with or without data. A write that has not succeeded went out unconfirmed when this has grown during it.
    std::uint64_t RequestsPerhapsCarriedOut() const { return m_perhapsCarriedOut; }

    // Of the connections and exchanges of this DTM: those that a device answered, whatever it said, and those that no
    // device answered, as the wait ended, the channel aborted, or the channel reported that none came. An answer to the
    // check of the device that shows another device than the line's counts as none: the request did not go out.
    struct Hearing {
        std::uint64_t answered = 0;
        std::uint64_t unanswered = 0;

        // No device has answered since, and at least once none came.
        bool IsSilenceSince(const Hearing& before) const
        {
            return answered == before.answered && unanswered != before.unanswered;
        }
    };
    Hearing Heard() const { return {m_answered, m_unanswered}; }

private:
    void ValidateResponseXML(const std::wstring& response);
    // Inside a catch block: whether no device's answer has caused the failure.
    static bool IsSilence();
    // An answer to the request itself that can't be read leaves open whether the device has carried it out.
    enum class Asked { Request, IdentityCheck };
    HARTResponse Exchange(CommandNumber command, std::span<const std::uint8_t> request, Asked asked);
    // With the lock held
    // What the device has told this master by the status of the answer is given even when the answer is refused.
    HARTResponse ReadAnswer(const std::wstring& response, const std::wstring& reference, CommandNumber command,
                            Asked asked, std::optional<HARTResponseStatus>& told);
    // With the lock held. Whether the answer with this status is the first on the line to tell of a change.
    bool TellsOfNewConfiguration(const HARTResponseStatus& status);
    void ListenToLateAnswers();
    void ConfirmIdentity();
    bool IsTheLinesDevice(std::span<const std::uint8_t> uniqueIdentifier);

    CCommunicationProvider& m_provider;
    ExchangeStatistics m_statistics;
    std::function<void()> m_onColdStart; // these two are set before the first exchange
    std::function<void()> m_onConfigurationChanged;
    std::atomic<std::uint64_t> m_perhapsCarriedOut = 0;
    std::atomic<std::uint64_t> m_answered = 0;
    std::atomic<std::uint64_t> m_unanswered = 0;

    mutable std::mutex m_mutex; // guards all that follows
    WaitTimes m_waits;
    ConnectArguments m_arguments;
    CHartXMLExtractor m_extractor;
    std::optional<Identity> m_expected;
    bool m_confirmed = false;               // that the device of this connection has shown the expected identity
    std::optional<DeviceId> m_deviceId;     // of the line's first connection that has shown the expected identity
    std::optional<DeviceId> m_lastDeviceId; // the line's as the views last heard of its end or of a move
    bool m_lastDeviceNoted = false;         // on this line
    std::uint64_t m_line = 0;               // how many lines have begun
    bool m_onlyTheLastDevice = false;
    std::optional<DeviceId> m_onlyDeviceId; // while only that device may take the request
    bool m_moved = false;                   // to another address: the connection that reaches it forgets the device
    bool m_hasBeenConnected = false;        // on this line
    bool m_configurationChanged = false;    // as the last answer on this line told
    std::optional<std::uint8_t> m_keptAddress;
    std::optional<std::uint8_t> m_onlyAddress; // while a connection may be made to that address alone
    bool m_anotherAddressRefused = false;      // since m_onlyAddress was set
    unsigned m_addressKeeps = 0;
    std::deque<std::wstring> m_references; // of the last connections of this line, the newest last
};

// Holds HART access, if it could be had in time, until it is released or destroyed.
class CAutoHARTAccessRelease {
public:
    explicit CAutoHARTAccessRelease(CHartAccessSynchron& access, std::chrono::milliseconds timeout = kHartAccessTimeout)
        : m_access(access), m_owned(access.ObtainOwnership(timeout))
    {}
    ~CAutoHARTAccessRelease() { Release(); }
    CAutoHARTAccessRelease(const CAutoHARTAccessRelease&) = delete;
    CAutoHARTAccessRelease& operator=(const CAutoHARTAccessRelease&) = delete;

    bool HasAccess() const { return m_owned; }

    void Release()
    {
        if (m_owned)
            m_access.ReleaseOwnership();
        m_owned = false;
    }

private:
    CHartAccessSynchron& m_access;
    bool m_owned;
};
