#!/usr/bin/env bash
# Builds the file-parser fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz (the "fuzz" preset) and runs them one after the other for the given number of seconds in all,
# 60 by default, shared between them: fuzz_niveau (the game's level loader and checks, on a copy of
# fuzz/corpus), fuzz_import (orpa-niveau import's reading of Tiled maps, on a copy of fuzz/corpus_carte) and
# fuzz_carte (the game's own reading of Tiled maps, on the same corpus),
# so that the inputs they discover never land in the repository. Exits non-zero on a finding: a crash, a
# sanitizer report, a hang, or an accepted input that breaks what its fuzzer checks; the input that did it
# is kept in build-fuzz/trouvailles/.
set -euo pipefail
cd "$(dirname "$0")/.."

secondes=${1:-60}
case "$secondes" in
'' | *[!0-9]*)
    echo "usage: fuzz/run.sh [seconds]" >&2
    exit 2
    ;;
esac

bash scripts/dependances.sh ca-certificates clang libclang-rt-14-dev make cmake libsfml-dev libcli11-dev libpugixml-dev \
    nlohmann-json3-dev zlib1g-dev libzstd-dev xvfb xauth

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
trouvailles=build-fuzz/trouvailles
mkdir -p "$trouvailles"

# The walk through the movement rules needs a display for the hero's and the grid's textures.
lance() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1024x768x24" "$@"
    fi
}

# Leak checking stays off, as in ./test: the GL driver's own allocations are not the game's.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# fuzz NAME WHAT SECONDS CORPUS MAX_LEN: one fuzzer on a copy of its corpus, its log in build-fuzz/.
fuzz() {
    local nom=$1 quoi=$2 duree=$3 corpus=$4 longueur=$5
    local journal=build-fuzz/journal_$nom.txt
    cp -r "$corpus" "$travail/$nom"
    echo "== Fuzzing $quoi for ${duree} s =="
    local statut=0
    TMPDIR="$travail" lance "./build-fuzz/fuzz/$nom" -max_total_time="$duree" -timeout=10 -max_len="$longueur" \
        -print_final_stats=1 -artifact_prefix="$trouvailles/" "$travail/$nom" >"$journal" 2>&1 || statut=$?
    if [ "$statut" -ne 0 ]; then
        tail -n 60 "$journal"
        echo "$nom: finding (status $statut); input kept in $trouvailles/, full log in $journal" >&2
        exit "$statut"
    fi
    grep -E "^$nom:|^Done [0-9]+ runs" "$journal" || true
    local executions
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal")
    echo "$nom: ${executions:-?} executions in ${duree} s, no finding"
}

# Each gets a third of the time, and at least a second.
premiere=$(((secondes + 2) / 3))
seconde=$(((secondes - premiere + 1) / 2))
troisieme=$((secondes - premiere - seconde))
[ "$premiere" -ge 1 ] || premiere=1
[ "$seconde" -ge 1 ] || seconde=1
[ "$troisieme" -ge 1 ] || troisieme=1
fuzz fuzz_niveau "the level loader" "$premiere" fuzz/corpus 4096
fuzz fuzz_import "the import of Tiled maps" "$seconde" fuzz/corpus_carte 8192
fuzz fuzz_carte "the game's reading of Tiled maps" "$troisieme" fuzz/corpus_carte 8192
