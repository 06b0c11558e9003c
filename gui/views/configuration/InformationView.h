#pragma once

#include "gui/views/common/MenuPage.h"

// Tells which DTM and which positioner these are, and leads to the data sheets and the HART information.
class CInformationView final : public CMenuPage {
public:
    explicit CInformationView(const ViewContext& context);

private:
    static constexpr std::chrono::seconds kFirstReadDelay{1};

    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;

    void Read();
    void ForgetTheDevice();
    win::Edit& AddFact(int id, std::wstring_view label, const win::Rect& area, int column, int row);

    win::Edit* m_serialNumber = nullptr;
    win::Edit* m_hardwareVersion = nullptr;
    win::Edit* m_softwareVersion = nullptr;
    win::Edit* m_releaseDate = nullptr;
    CStatusLine* m_status = nullptr;
    win::Timer& m_firstRead = AddTimer([this] { Read(); });
};
