#pragma once
// The processors this process may run on (its affinity, as taskset or a container sets it),
// which may be fewer than the machine has.

namespace server {

int usableCpus();

}  // namespace server
