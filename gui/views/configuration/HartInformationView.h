#pragma once

#include "gui/views/common/FormPage.h"

#include <map>

// The texts by which a HART host knows the positioner, and how well the communication with it goes.
class CHartInformationView final : public CFormPage {
public:
    explicit CHartInformationView(const ViewContext& context);

private:
    void OnActivate() override;
    Requests ReadBackAfterFailedApply() const override;
    void ShowStatistics();

    std::map<int, win::Label*> m_figures; // by their ids
    win::Timer& m_statistics = AddTimer([this] { ShowStatistics(); });
};
