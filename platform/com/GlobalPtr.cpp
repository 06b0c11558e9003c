#include "platform/com/GlobalPtr.h"

#include <cguid.h>

namespace com {

IGlobalInterfaceTable& GlobalInterfaceTable()
{
    // Never released: the table lives as long as the process, and a release would run while the DLL unloads.
    static IGlobalInterfaceTable* const table = Create<IGlobalInterfaceTable>(CLSID_StdGlobalInterfaceTable).Detach();
    return *table;
}

} // namespace com
