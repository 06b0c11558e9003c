#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CMethodBase;

// The name lookup of the device model has the name of each.
using MethodId = std::int32_t;

// Owns the methods of a device model. It is filled before the first one runs, and only read afterwards.
class CMethodStore {
public:
    CMethodStore();
    ~CMethodStore();

    // Replaces, and logs, a method that has the same id.
    void AddMethod(std::unique_ptr<CMethodBase> method);
    // Null, and a log entry, for an unknown id.
    CMethodBase* GetMethod(MethodId id) const;

private:
    std::vector<std::unique_ptr<CMethodBase>> m_methods; // also the replaced ones, which may be on an abort list
    std::map<MethodId, CMethodBase*> m_byId;
};
