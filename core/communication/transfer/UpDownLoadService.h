#pragma once

#include "common/Param.h"

#include <stop_token>
#include <string_view>
#include <vector>

class CLookupService;
class CCommunicationService;
class CParameters;
class CPersistenceManager;
class IDMAudit;
class IDTMNotification;
class IDTMStatus;
class IIdentificationService;

enum class TransferResult { Succeeded, Failed, Aborted };

// The frame shows the progress until it is at 100 percent.
void SignalTransferProgress(IDTMNotification& frame, std::wstring_view titleKey, int percent);

// Whom an upload or a download works with.
struct CUpDownLoadEnvironment {
    CCommunicationService& communication;
    CParameters& parameters;
    const CLookupService& names;
    IDTMNotification& frame;
    IIdentificationService& identification;
    IDTMStatus& status;
    CPersistenceManager& persistence;
    IDMAudit& audit;
};

// Moves a list of parameters between the device and the offline data set, once the device has proved to be the right
// one. A parameter that fails is reported to the frame and fails the run, but does not stop it. A job brings its own
// abort token, which is looked at between parameters.
class CUpDownLoadService {
public:
    struct Texts;

    void AddParameter(Param parameter) { m_list.push_back(parameter); }
    const std::vector<Param>& GetParameters() const { return m_list; }

protected:
    CUpDownLoadService(const CUpDownLoadEnvironment& environment, const Texts& texts)
        : m_environment(environment), m_texts(texts)
    {}
    ~CUpDownLoadService() = default;

    TransferResult Run(const std::stop_token& abort);
    TransferResult TransferList(const std::stop_token& abort);
    void Progress(int percent) const;

    const CUpDownLoadEnvironment m_environment;

private:
    // With the offline data set active.
    virtual TransferResult Transfer(const std::stop_token& abort) = 0;
    virtual bool TransferParameter(Param parameter) = 0;
    virtual void Finish(TransferResult result) = 0;

    TransferResult RunOnOfflineData(const std::stop_token& abort);
    bool TryParameter(Param parameter);

    const Texts& m_texts;
    std::vector<Param> m_list;
};

// An upload that is aborted or fails leaves the data set as it was.
class CUploadService final : public CUpDownLoadService {
public:
    explicit CUploadService(const CUpDownLoadEnvironment& environment);

    TransferResult Upload(const std::stop_token& abort = {}) { return Run(abort); }

private:
    TransferResult Transfer(const std::stop_token& abort) override;
    bool TransferParameter(Param parameter) override;
    void Finish(TransferResult result) override;
};

class CDownloadService final : public CUpDownLoadService {
public:
    explicit CDownloadService(const CUpDownLoadEnvironment& environment);

    TransferResult Download(const std::stop_token& abort = {}) { return Run(abort); }

private:
    TransferResult Transfer(const std::stop_token& abort) override;
    bool TransferParameter(Param parameter) override;
    void Finish(TransferResult result) override;
};
