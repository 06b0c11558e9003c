#pragma once

#include "gui/base/TextResource.h"
#include "gui/generic/ParameterDescription.h"
#include "platform/xml/Xml.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Decides whether an entered value may be committed. Its text source must outlive it.
class IValidator {
public:
    virtual ~IValidator() = default;

    // Why the value is invalid; none when it is valid. Never throws.
    virtual std::optional<std::wstring> FindError(std::wstring_view value) const = 0;

    bool Validate(std::wstring_view value) const { return !FindError(value); }
};

// A whole number within bounds, and a multiple of the step when that is positive.
class CValidatorNumericRange : public IValidator {
public:
    CValidatorNumericRange(long minimum, long maximum, long step, const ITextResource& texts)
        : m_minimum(minimum), m_maximum(maximum), m_step(step), m_texts(texts)
    {}

    std::optional<std::wstring> FindError(std::wstring_view value) const override;

private:
    long m_minimum;
    long m_maximum;
    long m_step;
    const ITextResource& m_texts;
};

class CValidatorNumericRange_double : public IValidator {
public:
    CValidatorNumericRange_double(double minimum, double maximum, const ITextResource& texts)
        : m_minimum(minimum), m_maximum(maximum), m_texts(texts)
    {}

    std::optional<std::wstring> FindError(std::wstring_view value) const override;

private:
    double m_minimum;
    double m_maximum;
    const ITextResource& m_texts;
};

// A count of tenths or thousandths within bounds. The bounds are counts too; the error names them in the shown unit.
class CValidatorScaling : public IValidator {
public:
    CValidatorScaling(int factor, long minimum, long maximum, const ITextResource& texts)
        : m_factor(factor), m_minimum(minimum), m_maximum(maximum), m_texts(texts)
    {}

    void SetMinimum(long count) { m_minimum = count; }
    void SetMaximum(long count) { m_maximum = count; }
    std::optional<std::wstring> FindError(std::wstring_view value) const override;

private:
    int m_factor;
    long m_minimum;
    long m_maximum;
    const ITextResource& m_texts;
};

struct CValidatorScaling10 : CValidatorScaling {
    CValidatorScaling10(long minimum, long maximum, const ITextResource& texts)
        : CValidatorScaling(10, minimum, maximum, texts)
    {}
};

struct CValidatorScaling1000 : CValidatorScaling {
    CValidatorScaling1000(long minimum, long maximum, const ITextResource& texts)
        : CValidatorScaling(1000, minimum, maximum, texts)
    {}
};

// Which limit of which kind of pair.
enum class PairedLimit { AlarmLow, AlarmHigh, CutOffLow, CutOffHigh };

// One limit of a pair: within bounds, and a gap away from the value that the other limit has in the online data set.
class CValidatorPairedLimit : public IValidator {
public:
    CValidatorPairedLimit(PairedLimit limit, CParameterDescriptor& partner, double minimum, double maximum,
                          const ITextResource& texts)
        : m_limit(limit), m_partner(partner), m_range(minimum, maximum, texts), m_texts(texts)
    {}

    std::optional<std::wstring> FindError(std::wstring_view value) const override;

private:
    bool KeepsGap(std::wstring_view value, double gap) const;

    PairedLimit m_limit;
    CParameterDescriptor& m_partner;
    CValidatorNumericRange_double m_range;
    const ITextResource& m_texts;
};

template <PairedLimit Limit>
struct CValidatorLimit : CValidatorPairedLimit {
    CValidatorLimit(CParameterDescriptor& partner, double minimum, double maximum, const ITextResource& texts)
        : CValidatorPairedLimit(Limit, partner, minimum, maximum, texts)
    {}
};

using CValidatorAlarmLow = CValidatorLimit<PairedLimit::AlarmLow>;
using CValidatorAlarmHigh = CValidatorLimit<PairedLimit::AlarmHigh>;
using CValidatorCutOffLow = CValidatorLimit<PairedLimit::CutOffLow>;
using CValidatorCutOffHigh = CValidatorLimit<PairedLimit::CutOffHigh>;

// The validator that the Validator child of a control or ControlData element describes; null without a usable one.
std::unique_ptr<IValidator> CreateValidator(const xml::Node& element, const ITextResource& texts);
