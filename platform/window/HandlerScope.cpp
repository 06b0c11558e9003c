#include "platform/window/HandlerScope.h"

namespace win {
namespace {

thread_local HandlerScope* t_outermost = nullptr;

} // namespace

HandlerScope::HandlerScope()
{
    if (!t_outermost)
        t_outermost = this;
}

HandlerScope::~HandlerScope()
{
    if (t_outermost == this)
        t_outermost = nullptr;
}

void HandlerScope::ReleaseAfterHandlers(std::shared_ptr<void> object)
{
    if (t_outermost)
        t_outermost->m_kept.push_back(std::move(object));
}

} // namespace win
