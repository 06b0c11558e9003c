/*
 * Keeps each shared service in a static variable of its access method, which C++ initialises
 * exactly once even if several threads make the first call together.
 */
#include "core/infrastructure/Globals.h"

#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"

CLogger& CGlobals::GetLogger()
{
    static CLogger logger;
    return logger;
}

CLanguageSupport& CGlobals::GetLanguageSupport()
{
    static CLanguageSupport languageSupport;
    return languageSupport;
}

CXMLLoader& CGlobals::GetXMLLoader()
{
    static CXMLLoaderImpl loader;
    return loader;
}
