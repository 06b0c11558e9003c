// Defines the ids that the generated headers declare.
#include <initguid.h>

#include "platform/idl/Dtm.h"
