#pragma once

#include <memory>
#include <vector>

namespace win {

// Spans the handling of one window message. A handler that opens a dialog, or calls another program, may find on its
// return that its window was closed meanwhile; what it works with must still exist then.
class HandlerScope {
public:
    HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
    ~HandlerScope();

    // Lets go of the object once no handler of this module is running on this thread: at once if none is.
    static void ReleaseAfterHandlers(std::shared_ptr<void> object);

private:
    std::vector<std::shared_ptr<void>> m_kept;
};

} // namespace win
