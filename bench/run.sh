#!/usr/bin/env bash
# Builds the benchmarks in Release in build-bench (the "bench" preset) and runs one:
#   bash bench/run.sh [frame] [--json] [--images N]   the game's frame, key press and start-up (default)
#   bash bench/run.sh accessibilite [--runs N]        the level tool's analysis of a 2048 x 2048 level
#   bash bench/run.sh tiled [--runs N]                orpa-niveau export and import of a 1000 x 1000 level
#   bash bench/run.sh lancement [--runs N] [--jeu PATH] the real game from launch to its first frame on
#                                                     screen, and its peak memory, on 30 x 20 and 2048 x 2048
#   bash bench/run.sh carte                           the game on a 2048 x 2048 Tiled map of 4 layers
#   bash bench/run.sh rechargement                    how long a saved level takes to show in the game
# The frame benchmarks draw real frames: without a display they get a virtual X server. The launch
# benchmark starts an Xvfb of its own, which nothing else draws into.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependances.sh ca-certificates g++ make cmake libsfml-dev libcli11-dev libpugixml-dev \
    nlohmann-json3-dev zlib1g-dev libzstd-dev libx11-dev libxdamage-dev xvfb xauth
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_lancement >/dev/null

banc=frame
case "${1:-}" in
frame | accessibilite | tiled | lancement | carte | rechargement)
    banc=$1
    shift
    ;;
esac

if [ "$banc" = accessibilite ]; then
    exec ./build-bench/bench/bench_accessibilite "$@"
fi
if [ "$banc" = rechargement ]; then
    # Starts its own X server.
    exec ./build-bench/bench/bench_rechargement "$@"
fi
if [ "$banc" = tiled ]; then
    exec ./build-bench/bench/bench_tiled "$@"
fi
if [ "$banc" = lancement ]; then
    exec ./build-bench/bench/bench_lancement "$@"
fi
programme=./build-bench/bench/bench_frame
[ "$banc" = carte ] && programme=./build-bench/bench/bench_carte
if [ -n "${DISPLAY:-}" ]; then
    exec "$programme" "$@"
else
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$programme" "$@"
fi
