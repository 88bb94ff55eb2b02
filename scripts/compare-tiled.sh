#!/usr/bin/env bash
# Compares the game's drawing of real Tiled maps with Tiled's own tmxrasterizer, pixel for pixel, on Tiled's
# examples (/usr/share/doc/tiled/examples) and on ../shared/realmaps beside the project, read where they are, and
# prints the table: map, pixels compared, differing pixels. The comparison is the CTest test
# comparaison_tiled_test, which CI runs with the others; this script builds it in build-test and shows its rows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dependances.sh tiled imagemagick xvfb xauth >/dev/null
cmake --preset test >/dev/null
cmake --build --preset test --target comparaison_tiled_test orpa-niveau -j"$(nproc)" >/dev/null
lance() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$@"; fi
}
statut=0
sortie=$(lance ./build-test/tests/comparaison_tiled_test 2>&1) || statut=$?
echo "| map | pixels compared | differing pixels | notes |"
echo "| --- | --- | --- | --- |"
grep '^corpus: ' <<<"$sortie" | sed 's/^corpus: //'
grep -E '^\[  (FAILED|SKIPPED) ' <<<"$sortie" || true
exit "$statut"
