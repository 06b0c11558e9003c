#pragma once

#include "common/Param.h"
#include "core/devicemodel/parameters/ParameterBase.h"
#include "platform/xml/Xml.h"

#include <vector>

class CAuditService;
class CLookupService;
class CParameters;
class IDTMNotification;

// Exchanges single values with the frame through the ExportedVariables of the parameter document.
// Used on the frame's thread.
class CExportServiceBase {
public:
    CExportServiceBase(CParameters& parameters, const CLookupService& names, CAuditService& audit,
                       IDTMNotification& frame)
        : m_parameters(parameters), m_names(names), m_audit(audit), m_frame(frame)
    {}

    // False when it is registered already.
    bool RegisterExportedParameter(Param id);

    // Replaces the document's variables by the registered parameters of the offline data set, edits included.
    void ExportParameters(const xml::Document& document) const;

    // Takes the document's writable variables into the online data set, and reports each that fails to the frame.
    void ImportParameters(const xml::Document& document);

protected:
    CParameters& m_parameters;

private:
    EntryResult ImportVariable(const xml::Node& variable);
    EntryResult ImportValue(const xml::Node& variable, CPrimitiveParameter& parameter);

    const CLookupService& m_names;
    CAuditService& m_audit;
    IDTMNotification& m_frame;
    std::vector<Param> m_exported;
};
