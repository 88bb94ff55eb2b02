#!/usr/bin/env bash
# Builds the game's Debian package, orpa_<version>_<arch>.deb, in build-paquet/ (or in the folder given),
# installed under /usr and compiled with Debian's own build flags (hardening included). Prints the
# package's path last.
# Usage, from anywhere: bash scripts/paquet.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-dev and file: CPack reads the package's library dependencies with dpkg-shlibdeps, which needs both;
# without them it builds a package with no Depends at all.
bash scripts/dependances.sh ca-certificates g++ make cmake libsfml-dev libcli11-dev libpugixml-dev nlohmann-json3-dev \
    zlib1g-dev libzstd-dev libx11-dev dpkg-dev file

build=${1:-build-paquet}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake never reads CPPFLAGS, where _FORTIFY_SOURCE is: it goes with the compiler's flags.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Every date in the package is the changelog's: the same sources give the same package, byte for byte.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# Only what the package holds is built: the benchmarks, the fixtures and the asset generator are never shipped.
# cpack's install would build everything first; it takes what these targets made instead.
cmake --preset paquet -B "$build" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target orpa orpa-niveau orpa_docs_paquet
rm -f "$build"/orpa_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/orpa_*.deb
