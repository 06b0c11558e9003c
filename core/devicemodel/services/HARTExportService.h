#pragma once

#include "core/devicemodel/services/ExportService.h"

#include <filesystem>
#include <string>

class CDTMBase;

// Also offers device values to the frame as process channels.
class CHARTExportService final : public CExportServiceBase {
public:
    CHARTExportService(CParameters& parameters, const CLookupService& names, CAuditService& audit, CDTMBase& dtm,
                       const std::filesystem::path& installationFolder);

    // Adds the channel "<name of the parameter>_Id" to the DTM. A failure is logged and adds nothing.
    bool RegisterChannel(Param id);

private:
    std::wstring ChannelParameters(const CPrimitiveParameter& parameter);
    std::wstring BuildChannelParameters(const CPrimitiveParameter& parameter);

    CDTMBase& m_dtm;
    const std::filesystem::path m_templateFile;
    xml::Document m_template; // read for the first channel, and filled in anew for each
};
