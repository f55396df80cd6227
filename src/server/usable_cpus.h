#pragma once
// How many processors this process may run on: its affinity mask (taskset, a container's
// cpuset), not the machine's count.

namespace server {

int usableCpus();

}  // namespace server
