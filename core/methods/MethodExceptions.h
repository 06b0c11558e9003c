#pragma once

#include <stdexcept>
#include <string>

// Whatever leaves the body of a method ends its run and starts its abort methods.

// The user has cancelled the method, or the DTM is ending it.
struct cancel_exception : std::runtime_error {
    cancel_exception() : std::runtime_error("BuiltIn canceled!") {}
};

// The body has given up.
struct method_abort_exception : std::runtime_error {
    method_abort_exception() : std::runtime_error("Method aborted") {}
};

// A message refers to a variable that does not exist.
struct invalid_message_exception : std::runtime_error {
    invalid_message_exception() : std::runtime_error("Input message is invalid!") {}
};

// An exchange with the device has failed.
struct CBuiltInAbortException {
    enum class Reason { MaskMatched = 2, RetriesExhausted = 3, WrongDevice = 4, ExchangeFailed = 5 };

    Reason reason;
    std::wstring text = {};
};
