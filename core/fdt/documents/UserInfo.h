#pragma once

#include "core/infrastructure/FdtEnumTexts.h"

#include <atomic>
#include <string>

// Who is working with the DTM, as the frame says in IDtm::Config. Until then, an observer.
class CUserInfo {
public:
    // A document that is refused changes nothing.
    void LoadFromXML(const std::wstring& text);
    UserLevel GetUserLevel() const { return m_level; }

private:
    std::atomic<UserLevel> m_level = UserLevel::Observer;
};
