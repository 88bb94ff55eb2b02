#!/usr/bin/env bash
# Builds the frame benchmark in Release in build-bench (the "bench" preset) and runs it; arguments go to the benchmark
# (--json for JSON, --images N for N frames per level). Without a display it gets a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependances.sh ca-certificates g++ make cmake libsfml-dev libcli11-dev libpugixml-dev \
    nlohmann-json3-dev zlib1g-dev libzstd-dev xvfb xauth
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
if [ -n "${DISPLAY:-}" ]; then
    exec ./build-bench/bench/bench_frame "$@"
else
    exec xvfb-run -a -s "-screen 0 1600x1000x24" ./build-bench/bench/bench_frame "$@"
fi
