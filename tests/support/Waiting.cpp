/*
 * Runs the work on a second thread, whose flag is set only after its apartment is gone, while the
 * caller pumps messages.
 */
#include "tests/support/Waiting.h"

#include "platform/com/Apartment.h"

#include <atomic>
#include <thread>

void InOtherApartment(const std::function<void()>& work)
{
    std::atomic<bool> done = false;
    const std::jthread thread([&] {
        {
            const com::Apartment apartment;
            work();
        }
        done = true;
    });
    while (!WaitUntil([&] { return done.load(); })) {
    }
}
