#pragma once

// What all DTMs of the process count together. Any thread may use it.
class CProcessCounts {
public:
    CProcessCounts() = delete;

    // The last DTM to stop drops the frame's schemas and the language texts.
    static void DtmStarted();
    static void DtmStopped();

    // Other DTMs that were looked up in the frame's topology.
    static void DtmBorrowed();
    static void DtmReturned();
};
