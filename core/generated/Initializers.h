#pragma once

class CCommandAssembler;
class CCommandSelector;
class CDownloadService;
class CLookupService;
class CUploadService;
class CVirtualMemory;

// The initializers fill a new device model from constant tables. They keep no state, so any number of DTMs can be set
// up at the same time.

// The parameters of the HART commands, with their collections and index arrays.
struct CParameterInitializer {
    static void Initialize(CVirtualMemory& dataSet);
};

// A whole data set: those, then the parameters of the bulk transfers, then the unit updaters.
struct CParameterInitializerCustom {
    static void Initialize(CVirtualMemory& dataSet);
};

// The names of the parameters of the HART commands, and of the methods.
struct CLookupServiceInitializer {
    static void Initialize(CLookupService& lookup);
};

// Every command but the two framed ones, and which of them reads and writes a parameter.
struct CCommandInitializer {
    static void Initialize(CCommandAssembler& assembler, CCommandSelector& selector);
};

// The parameters that an upload reads and a download writes.
struct CCommunicationServiceInitializer {
    static void Initialize(CUploadService& upload, CDownloadService& download);
};
