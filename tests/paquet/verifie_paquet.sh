#!/usr/bin/env bash
# Checks the Debian package that scripts/paquet.sh built, with Debian's own tools: its fields, lintian (no
# error and no warning), the desktop entry (desktop-file-validate), the AppStream metadata (appstreamcli) and
# the manual pages (man, as lintian runs it). Needs neither root nor network.
# Each tool is judged by its exit status and by the problems it reports, never by the wording of a success
# line: that changes with the locale (appstreamcli marks success with "?" rather than a check mark when LANG
# is unset). The tools run under C.UTF-8 all the same, so that what they print reads the same everywhere.
# Usage: verifie_paquet.sh BUILD_FOLDER VERSION
set -euo pipefail
export LC_ALL=C.UTF-8
unset LANGUAGE
build=$1
version=$2
sources=$(cd "$(dirname "$0")/../.." && pwd)
bash "$sources/scripts/dependances.sh" dpkg-dev lintian desktop-file-utils appstream man-db

paquet=$build/orpa_${version}_$(dpkg --print-architecture).deb
[ -f "$paquet" ] || { echo "FAIL: no package $paquet"; exit 1; }
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
echec=0
faux() {
    echo "FAIL: $*"
    echec=1
}

echo "== $paquet: $(stat -c %s "$paquet") bytes, Installed-Size $(dpkg-deb -f "$paquet" Installed-Size) KiB"
dpkg-deb -f "$paquet" Package Version Maintainer Depends Section

# The version is the project's everywhere it is written.
[ "$(dpkg-deb -f "$paquet" Version)" = "$version" ] || faux "the package's Version is not $version"
[ "$(dpkg-parsechangelog -l "$sources/packaging/changelog" -S Version)" = "$version" ] ||
    faux "the changelog's last entry is not $version"
dpkg-deb -x "$paquet" "$temp/racine"
metainfo=("$temp"/racine/usr/share/metainfo/*.metainfo.xml)
grep -q "<release version=\"$version\"" "${metainfo[0]}" || faux "the AppStream metadata has no release $version"
# Without dpkg-shlibdeps CPack says so in passing and leaves Depends empty: a package that installs and
# then cannot start.
depends=$(dpkg-deb -f "$paquet" Depends)
for bibliotheque in libsfml-graphics2.5 libsfml-window2.5 libsfml-system2.5 libx11-6 libc6; do
    [[ ", $depends," == *", $bibliotheque"[\ ,]* ]] || faux "Depends lacks $bibliotheque: $depends"
done

# lintian: every tag shown, info and overridden ones included; an error or a warning fails. It leaves
# files in TMPDIR after each run: give it the temporary folder.
echo "== lintian"
statut=0
TMPDIR=$temp lintian --display-info --pedantic --show-overrides --fail-on error,warning "$paquet" \
    >"$temp/lintian.txt" 2>&1 || statut=$?
grep -v "running with root privileges is not recommended" "$temp/lintian.txt" || true
[ "$statut" = 0 ] || faux "lintian ended with $statut"

# desktop-file-validate prints nothing for a clean file; any line is an error, a warning or a hint.
echo "== desktop-file-validate, appstreamcli validate --no-net --pedantic, man --warnings"
bureau=$temp/racine/usr/share/applications/orpa.desktop
sortie=$(desktop-file-validate "$bureau" 2>&1) || faux "desktop-file-validate failed"
[ -z "$sortie" ] || faux "desktop-file-validate: $sortie"
# appstreamcli ends with status 0 when it finds only pedantic issues, even with --strict: its YAML report lists
# every issue, each with its severity, and lists none for a clean file.
statut=0
sortie=$(appstreamcli validate --no-net --pedantic --strict --format yaml "${metainfo[0]}" 2>&1) || statut=$?
[ "$statut" = 0 ] || faux "appstreamcli ended with $statut: $sortie"
if grep -q '^ *severity:' <<<"$sortie"; then
    faux "appstreamcli reports issues: $sortie"
fi
for page in "$temp"/racine/usr/share/man/man6/*.6.gz; do
    sortie=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$sortie" ] || faux "$(basename "$page"): $sortie"
done
# The menu starts a program of the package, and each program on the PATH has its manual page.
programme=$(sed -n 's/^Exec=//p' "$bureau")
[ -x "$temp/racine$programme" ] || faux "the desktop entry starts $programme, which the package does not hold"
for programme in "$temp"/racine/usr/games/*; do
    [ -f "$temp/racine/usr/share/man/man6/$(basename "$programme").6.gz" ] || faux "no manual page for $programme"
done

[ "$echec" = 0 ] && echo "== the package passes every check"
exit "$echec"
