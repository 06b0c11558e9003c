#pragma once

#include "gui/base/SharedDeviceState.h"
#include "gui/base/TextResource.h"
#include "gui/base/UIController.h"
#include "gui/base/Units.h"
#include "gui/base/ViewId.h"

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

class IDirectParameterAccess;
struct IDTMBaseServices;
struct IDTMParameterAccess;

// Records that some views of one control share, such as the alarm texts or the dashboards' communication quality:
// one of each type, made from the arguments of the first call that asks for it.
class SharedRecords {
public:
    template <typename Record, typename... Arguments>
    Record& Get(Arguments&&... arguments)
    {
        std::shared_ptr<void>& record = m_records[typeid(Record)];
        if (!record)
            record = std::make_shared<Record>(std::forward<Arguments>(arguments)...);
        return *static_cast<Record*>(record.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> m_records;
};

// What the view factory hands to a view's constructor. All of it belongs to one control and outlives the view, which
// keeps a copy.
struct ViewContext {
    ViewId viewId;
    IUIController& controller;
    ITextResource& texts;
    IDTMBaseServices& services;
    IDTMParameterAccess& core;
    IDirectParameterAccess& descriptions;
    CSharedDeviceState& device;
    CUnits& units;
    SharedRecords& shared;
};
