/*
 * Stands in for the core when gui code is tested. A test fills the two maps and hands the object
 * over as an interface, and the code under test reads texts and control data from them; the
 * remaining calls answer E_NOTIMPL and leave their results unset.
 */
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"

#include <map>
#include <string>

// A core that answers from tables: texts by key, control data by parameter id.
struct FakeCore : com::Object<IDTMBaseServices, IDTMParameterAccess> {
    struct Parameter {
        long kind = 0;
        std::wstring controlData;
    };

    std::map<std::wstring, std::wstring> texts;
    std::map<long, Parameter> parameters; // any other id fails
    // The category of the last request that succeeded; a request that fails leaves it alone.
    long lastCategory = 0;

    // An unknown key isn't an error: the call returns S_OK and the key marked with "##", so "NONE"
    // gives "##NONE". Detach hands the string over, and the caller has to free it.
    STDMETHODIMP GetText(BSTR key, BSTR* text) override
    {
        const auto found = texts.find(com::Text(key));
        *text = com::Bstr(found == texts.end() ? L"##" + com::Text(key) : found->second).Detach();
        return S_OK;
    }

    STDMETHODIMP GetParameterControlData(long category, long id, long* kind, BSTR* controlData) override
    {
        // Checked before the index operator is used, which would insert an entry and make the next
        // request for the same id succeed.
        if (!parameters.contains(id))
            return E_FAIL;
        lastCategory = category;
        *kind = parameters[id].kind;
        *controlData = com::Bstr(parameters[id].controlData).Detach();
        return S_OK;
    }

    STDMETHODIMP CloseRequest(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP LockDataSet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockDataSet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetVersionInfo(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDTMInfo(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetItem(BSTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP SetItem(BSTR, VARIANT, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP RegisterActiveXControl(BSTR, BSTR, IDtmActiveXControl*, VARIANT_BOOL, VARIANT_BOOL*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP UnregisterActiveXControl(BSTR, VARIANT_BOOL, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetLayoutDescription(long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetViewData(long, long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetControlData(long, BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetParameterValue(long, long, BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP ExecuteCommand(long, long, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetFunctionCategory(BSTR, long*) override { return E_NOTIMPL; }
    STDMETHODIMP ReservedOperation(long, long, long) override { return E_NOTIMPL; }
    STDMETHODIMP CancelMethod(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetMethodResponse(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
};
