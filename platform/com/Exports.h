#pragma once

#include "platform/com/Server.h"

// Defines the four exports of a DLL over its com::Server, or over anything else with the same operations.
#define COM_SERVER_EXPORTS(server)                                                                                     \
    STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** result)                                                \
    {                                                                                                                  \
        return (server).GetClassObject(clsid, iid, result);                                                            \
    }                                                                                                                  \
    STDAPI DllCanUnloadNow()                                                                                           \
    {                                                                                                                  \
        return (server).CanUnloadNow();                                                                                \
    }                                                                                                                  \
    STDAPI DllRegisterServer()                                                                                         \
    {                                                                                                                  \
        return (server).Register();                                                                                    \
    }                                                                                                                  \
    STDAPI DllUnregisterServer()                                                                                       \
    {                                                                                                                  \
        return (server).Unregister();                                                                                  \
    }
