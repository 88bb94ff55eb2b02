#!/usr/bin/env bash
# Installs the game's package with apt into a throwaway Debian 12 root (debootstrap, minbase), as on a fresh
# machine, and plays it there: a player, from a folder that has nothing to do with the game, starts what the
# menu entry starts; the window must show the shipped level, and closing it must end the game with status 0.
# The game draws on an Xvfb started here, outside the root; verifie_fenetre watches it from outside too.
#
# Usage: installe_dans_debian.sh BUILD_FOLDER VERSION VERIFIE_FENETRE
# Exit status 77, with a line that says why, when it cannot run here: it needs root (debootstrap, chroot,
# mounts) and Debian's archive (apt), read from this machine's own apt sources. With ORPA_PAQUET_OBLIGATOIRE=1
# (as CI sets it) it fails instead. The line also goes to the file ORPA_RAISON_SAUT names, when it names one:
# ctest shows no output of a skipped test, and ./test prints it from there.
# The pristine root is kept as a tarball in ${ORPA_CACHE:-~/.cache/orpa}, made on the first run, remade after
# 30 days; delete it at will.
set -euo pipefail
build=$1
version=$2
verifie_fenetre=$(readlink -f "$3")
paquet=$(readlink -f "$build/orpa_${version}_$(dpkg --print-architecture).deb")
cache=${ORPA_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/orpa}/bookworm-minbase.tar.zst

temp=$(mktemp -d)
pid_xvfb=
temp_lie=
trap '[ -z "$pid_xvfb" ] || kill "$pid_xvfb" 2>/dev/null || true
    [ -z "$temp_lie" ] || umount -l "$temp" || true
    rm -rf "$temp"' EXIT
passe() {
    if [ "${ORPA_PAQUET_OBLIGATOIRE:-}" = 1 ]; then
        echo "FAIL: cannot run here, $* (and ORPA_PAQUET_OBLIGATOIRE=1 requires it)"
        exit 1
    fi
    echo "SKIP: $*"
    if [ -n "${ORPA_RAISON_SAUT:-}" ]; then
        mkdir -p "$(dirname "$ORPA_RAISON_SAUT")" && echo "$*" >"$ORPA_RAISON_SAUT" || true
    fi
    exit 77
}
[ "$(id -u)" = 0 ] || passe "needs root, for debootstrap, chroot and mounts (CI runs it as root)"
# debootstrap, chroot and useradd live in the system's sbin folders, which a minimal PATH lacks.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
# The mirror this machine's apt uses: its name is read here, never written down.
miroir=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 == "bookworm" {print $1; exit}')
[ -n "$miroir" ] || passe "no Debian 12 (bookworm) archive in this machine's apt sources"
/usr/lib/apt/apt-helper -o Acquire::http::Timeout=5 -o Acquire::Retries=0 \
    download-file "${miroir%/}/dists/bookworm/InRelease" "$temp/InRelease" >/dev/null 2>&1 ||
    passe "Debian's archive cannot be reached (no network?)"
for outil in debootstrap unshare zstd Xvfb; do
    command -v "$outil" >/dev/null || { echo "FAIL: $outil is missing (./test installs it)"; exit 1; }
done
[ -f "$paquet" ] || { echo "FAIL: no package $paquet"; exit 1; }

# Everything below runs in a private mount namespace, the root on a tmpfs mounted there: the root and every
# mount in it vanish with the namespace's last process, even if this script is killed. unshare makes every
# mount of the namespace private, starting from /, which fails in a chroot, whose / is no mount point. There
# the work folder, bound onto itself and made private here, is the one mount the namespace needs private:
# what is mounted below it stays in the namespace. The binding, empty, is undone when this script ends.
propagation=private
if ! erreur=$(unshare --mount --propagation private -- true 2>&1); then
    mount --bind "$temp" "$temp" 2>/dev/null && temp_lie=1 && mount --make-private "$temp" ||
        passe "cannot make a private mount namespace here: $erreur"
    propagation=unchanged
fi

t0=$SECONDS
etape() { echo "[$((SECONDS - t0)) s] $*"; }

# The X server, outside the root: the game inside reaches it through its abstract socket, which follows the
# network namespace, shared here, and not the file system.
. "$(dirname "$0")/../../scripts/xvfb.sh"
demarre_xvfb "$temp" 1280x1024x24 -noreset || { echo "FAIL: Xvfb did not start"; cat "$temp/xvfb.log"; exit 1; }
affichage=$DISPLAY

# apt settings this machine needs for that archive (such as Check-Valid-Until for a snapshot), given to
# the root's apt as well.
reglages_apt=$(apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date) ' || true)
# Its suites: bookworm and, when this machine has them, its updates and security suites, as on an installed
# Debian 12.
sources_apt=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
    awk '$2 ~ /^bookworm(-updates|-security)?$/ && !vu[$0]++ {print "deb " $1 " " $2 " main"}')

mkdir "$temp/racine"
unshare --mount --propagation "$propagation" -- /bin/bash -euo pipefail -c '
    racine=$1 cache=$2 miroir=$3 paquet=$4 affichage=$5 verifie_fenetre=$6 version=$7 t0=$8
    reglages_apt=$9 sources_apt=${10}
    etape() { echo "[$((SECONDS + t0)) s] $*"; }
    mount -t tmpfs -o size=4g,mode=0755 essai "$racine"

    if [ -f "$cache" ] && [ -z "$(find "$cache" -mtime +30)" ] &&
        zstd -dc "$cache" | tar --numeric-owner -xpf - -C "$racine"; then
        etape "pristine Debian 12 root unpacked from $cache"
    else
        etape "no usable cache: debootstrap --variant=minbase bookworm"
        find "$racine" -mindepth 1 -maxdepth 1 -exec rm -rf --one-file-system {} +
        debootstrap --variant=minbase bookworm "$racine" "$miroir" >"$racine.log" 2>&1 ||
            { tail -20 "$racine.log"; exit 1; }
        mkdir -p "$(dirname "$cache")"
        tar --numeric-owner -C "$racine" -cf - . | zstd -q -T2 -3 -o "$cache.$$"
        mv "$cache.$$" "$cache"
        etape "root made and kept in $cache ($(du -h "$cache" | cut -f1))"
    fi

    cp /etc/resolv.conf "$racine/etc/resolv.conf"
    printf "%s\n" "$sources_apt" >"$racine/etc/apt/sources.list"
    [ -z "$reglages_apt" ] || printf "%s\n" "$reglages_apt" >"$racine/etc/apt/apt.conf.d/99essai"
    cp "$paquet" "$racine/tmp/"
    mount -t proc proc "$racine/proc"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$racine/dev/pts"
    dans() {
        chroot "$racine" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
    }

    dans apt-get -q update >"$racine/tmp/apt.log" 2>&1 || { cat "$racine/tmp/apt.log"; exit 1; }
    etape "apt-get update"
    dans apt-get -q install -y "/tmp/$(basename "$paquet")" >"$racine/tmp/apt.log" 2>&1 ||
        { tail -30 "$racine/tmp/apt.log"; exit 1; }
    etape "apt-get install ./$(basename "$paquet"): $(grep -E "newly installed" "$racine/tmp/apt.log")"

    # A player of their own, whose login PATH (from /etc/profile) has /usr/games, and a folder of theirs
    # with nothing of the game in it.
    dans useradd --create-home --shell /bin/sh joueur
    dans su - joueur -c "mkdir -p quelque/part"
    faux() { echo "FAIL: $*"; exit 1; }
    chemin=$(dans su - joueur -c "command -v orpa") || true
    [ "$chemin" = /usr/games/orpa ] || faux "orpa on the player'\''s PATH is \"$chemin\", expected /usr/games/orpa"
    vu=$(dans su - joueur -c "orpa-niveau --version") || true
    [ "$vu" = "orpa-niveau $version" ] || faux "orpa-niveau --version says \"$vu\""
    dans su - joueur -c "cd /usr/share/games/orpa && orpa-niveau check map/base_map.txt" ||
        faux "orpa-niveau check refuses the shipped level"

    # What the menu starts: the desktop entry'\''s Exec line, in the player'\''s folder.
    commande=$(sed -n "s/^Exec=//p" "$racine/usr/share/applications/orpa.desktop")
    etape "the player starts $commande in ~/quelque/part"
    chroot --userspec=joueur:joueur "$racine" /usr/bin/env -i HOME=/home/joueur LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="$affichage" \
        /bin/sh -c "cd /home/joueur/quelque/part && exec $commande" 2>"$racine/tmp/jeu.err" &
    jeu=$!
    regard=0
    DISPLAY=$affichage "$verifie_fenetre" "$racine/usr/share/games/orpa" 60 || regard=$?
    [ "$regard" = 0 ] || kill "$jeu" 2>/dev/null || true
    statut=0
    wait "$jeu" || statut=$?
    etape "the game ended with status $statut; its standard error:"
    cat "$racine/tmp/jeu.err"
    [ "$regard" = 0 ] || faux "verifie_fenetre did not see the shipped level"
    [ "$statut" = 0 ] || faux "closing the window ended the game with status $statut"
    grep -q -x "orpa: playing the shipped level, /usr/share/games/orpa/map/base_map.txt (no map/base_map.txt in /home/joueur/quelque/part)" \
        "$racine/tmp/jeu.err" || faux "the launcher did not say it plays the shipped level"
    etape "the root takes $(du -sh "$racine" 2>/dev/null | cut -f1) once the game is installed"
' essai "$temp/racine" "$cache" "$miroir" "$paquet" "$affichage" "$verifie_fenetre" "$version" \
    "$((SECONDS - t0))" "$reglages_apt" "$sources_apt"
etape "installed with apt in a fresh Debian 12 root, started from the menu's command in an unrelated folder, window checked, closed with status 0"
