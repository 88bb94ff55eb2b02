#!/usr/bin/env bash
# Builds the benchmarks in Release in build-bench (the "bench" preset) and runs them: the frame benchmark, whose
# arguments these are (--json for JSON, --images N for N frames per level), then the line for orpa-niveau export
# and import of a 1000 x 1000 level. Without a display the frame benchmark gets a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependances.sh ca-certificates g++ make cmake libsfml-dev libcli11-dev libpugixml-dev \
    nlohmann-json3-dev zlib1g-dev libzstd-dev xvfb xauth
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
if [ -n "${DISPLAY:-}" ]; then
    ./build-bench/bench/bench_frame "$@"
else
    xvfb-run -a -s "-screen 0 1600x1000x24" ./build-bench/bench/bench_frame "$@"
fi
echo
./build-bench/bench/bench_tiled
