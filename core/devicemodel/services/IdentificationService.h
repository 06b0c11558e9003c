#pragma once

#include "core/devicemodel/parameters/CommonServices.h"

class CHartAccessSynchron;

// Asks the connected device for its manufacturer and type with HART command 0.
class CHARTIdentificationService final : public IIdentificationService {
public:
    // Every connection of the access must first show that it reaches such a device.
    explicit CHARTIdentificationService(CHartAccessSynchron& access);

    bool Identify() override;

private:
    CHartAccessSynchron& m_access;
};
