#pragma once
// The runner as a service (torumerika-sim --serve): started once, it forks one child per journal,
// so a replay pays no process start, no dynamic linking and no asset lookup that every replay
// shares. Its protocol is lines, on standard input and output:
//
//   -> replay ID FRAMES CPU_SECONDS MEMORY_BYTES FOLDER
//        plays FOLDER/journal.replay for FRAMES frames in FOLDER/run (the game's data in
//        FOLDER/Item), its trace to FOLDER/trace.jsonl, standard error to FOLDER/stderr.txt;
//        the child is limited to CPU_SECONDS of processor time and MEMORY_BYTES of address space
//        (0: no limit), at a low priority, with no core file
//   <- started ID PID
//   <- ended ID STATUS USER SYSTEM
//                           STATUS: the child's wait status (waitpid); USER, SYSTEM: the
//                           processor time it took, in microseconds
//   -> kill ID              stops that replay (it then ends killed)
//   <- refused ID REASON    the request could not be read or the child not made
//
// The end of standard input stops every child and the service.

namespace sim {

// Serves on standard input and output until standard input ends; the exit status.
int serveReplays();

}  // namespace sim
