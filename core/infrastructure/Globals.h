#pragma once

class CLanguageSupport;
class CLogger;
class CXMLLoader;

// The services that all DTMs of the process share. Each is built at its first use, because nothing may call COM
// while the DLL loads.
class CGlobals {
public:
    CGlobals() = delete;

    static CLogger& GetLogger();
    static CLanguageSupport& GetLanguageSupport();
    static CXMLLoader& GetXMLLoader();
};
