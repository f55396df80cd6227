#pragma once
// Readers of the board yield to the replays: a thread that answers board reads drops to the
// lowest priority once, so a board read as hard as the processors allow still leaves the
// verification workers' replays (children of threads at the normal priority) the time they
// need, and takes all that is left.

namespace server {

void yieldToReplays();

}  // namespace server
