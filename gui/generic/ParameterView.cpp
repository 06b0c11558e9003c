#include "gui/generic/ParameterView.h"

#include "common/Conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

struct Range {
    double minimum;
    double maximum;
};

std::optional<Range> RangeOf(const CNumericParameterDescriptor& description)
{
    if (description.GetMinimum().empty() || description.GetMaximum().empty())
        return {};
    return Range{CConversions::to_double(description.GetMinimum()), CConversions::to_double(description.GetMaximum())};
}

long ToCount(double bound)
{
    return std::lround(std::clamp<double>(bound, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()));
}

} // namespace

CFdtManualTextControl& CParameterView::BindLimit(PairedLimit limit, Param parameter, Param partner,
                                                 const CFdtTextControl::Windows& windows)
{
    auto& control = Bind<CFdtManualTextControl>(parameter, windows);
    if (const std::optional<Range> range = RangeOf(Describe<CNumericParameterDescriptor>(parameter))) {
        control.SetValidator(std::make_unique<CValidatorPairedLimit>(limit, Describe(partner), range->minimum,
                                                                     range->maximum, m_context.texts));
    }
    return control;
}

void CParameterView::UseRangeOf(Param parameter, CFdtScaledTextControl& control) const
{
    if (const std::optional<Range> range = RangeOf(Describe<CNumericParameterDescriptor>(parameter)))
        control.SetRange(ToCount(range->minimum), ToCount(range->maximum));
}
