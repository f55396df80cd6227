#!/bin/bash
# The ranking reader's fuzzer (scripts/fuzz.sh builds and runs every reader's).
# Usage: tools/fuzz_ranking/run.sh [seconds] [build folder]
exec "$(cd "$(dirname "$0")/../.." && pwd)/scripts/fuzz.sh" ranking "$@"
