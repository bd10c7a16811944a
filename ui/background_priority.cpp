// Linux keeps a priority per thread, inherited by the threads it starts: the job's thread and
// the workers its computation spreads over all give way. Elsewhere nothing is changed.
#include "ui/background_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace varno {

void giveWayToTheWindow() {
#if defined(__linux__)
  // a few steps only: the work still gets what the window leaves, and the window always wins
  constexpr int kSteps = 5;
  const auto self = static_cast<id_t>(::syscall(SYS_gettid));
  const int now = ::getpriority(PRIO_PROCESS, self);
  ::setpriority(PRIO_PROCESS, self, now + kSteps);  // refused at the least priority: it stays
#endif
}

}  // namespace varno
