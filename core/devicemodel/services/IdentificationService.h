#pragma once

#include "core/devicemodel/parameters/CommonServices.h"

class CHartAccessSynchron;

// Asks the connected device for its manufacturer and type with HART command 0.
class CHARTIdentificationService final : public IIdentificationService {
public:
    explicit CHARTIdentificationService(CHartAccessSynchron& access) : m_access(access) {}

    bool Identify() override;

private:
    CHartAccessSynchron& m_access;
};
