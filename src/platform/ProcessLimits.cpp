/*
 * Raises the soft open-file limit to the hard limit, doing nothing when reading fails or it is
 * already there.
 */
#include "platform/ProcessLimits.h"

#include <sys/resource.h>

namespace zanto::platform {

void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace zanto::platform
