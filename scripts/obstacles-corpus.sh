#!/usr/bin/env bash
# What blocks the hero on real Tiled maps, read where they are: Tiled's orthogonal examples
# (/usr/share/doc/tiled/examples) and every playable map of ../shared/realmaps beside the project. For each map,
# `orpa-niveau check` gives the cells blocked by each source, the free cells the hero reaches from his start,
# and the blocked cells his bounds enter; the table adds check's time. A map whose tiles or layers carry a property
# that blocks in its own game (collides, solid, is_solid, isSolid), or that has a player's spawn object (named Player,
# player-start, Spawn Point or mainPlayer, or of type player or player-start), is checked a second time with the
# map properties orpa.bloque and orpa.depart naming them, from a copy in a temporary folder whose neighbours are
# links to the real ones.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test --target orpa-niveau -j2 >/dev/null
outil=$PWD/build-test/orpa-niveau
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

cartes=()
if [ -d /usr/share/doc/tiled/examples ]; then
    while IFS= read -r f; do cartes+=("$f"); done < <(find /usr/share/doc/tiled/examples -name '*.tmx' | sort)
    # A map Debian ships gzipped, read unzipped beside links to its neighbours.
    mkdir -p "$temp/exemples"
    cp -rs /usr/share/doc/tiled/examples/. "$temp/exemples/"
    for f in /usr/share/doc/tiled/examples/*.tmx.gz; do
        [ -e "$f" ] || continue
        zcat "$f" >"$temp/exemples/$(basename "$f" .gz)"
        cartes+=("$temp/exemples/$(basename "$f" .gz)")
    done
else
    echo "Tiled's examples are missing (/usr/share/doc/tiled/examples): skipped" >&2
fi
if [ -f ../shared/realmaps/MANIFEST.tsv ]; then
    while IFS=$'\t' read -r dossier chemin _ _ _ _ _ _ _ _ _ role _; do
        [ "$role" = play ] && cartes+=("../shared/realmaps/$dossier/$chemin")
    done < <(tail -n +2 ../shared/realmaps/MANIFEST.tsv)
else
    echo "../shared/realmaps is missing: skipped" >&2
fi

# A copy of map $1 with the map properties given as NAME=VALUE after it, in a tree of links to every file of the
# map's project (its folder in ../shared/realmaps), so that its tilesets and images resolve as they do beside the
# original.
avecProprietes() {
    local carte=$1 dossier base relatif copie
    shift
    dossier=$(cd "$(dirname "$carte")" && pwd)
    base=$(cd ../shared/realmaps && pwd)/$(cut -d/ -f4 <<<"$carte")
    relatif=${dossier#"$base"}
    rm -rf "${temp:?}/arbre"
    mkdir -p "$temp/arbre"
    cp -rs "$base/." "$temp/arbre/"
    copie="$temp/arbre$relatif"
    rm "$copie/$(basename "$carte")"
    case $carte in
    *.json | *.tmj)
        python3 - "$carte" "$@" >"$copie/$(basename "$carte")" <<'PY'
import json, sys
carte = json.load(open(sys.argv[1]))
for paire in sys.argv[2:]:
    nom, valeur = paire.split("=", 1)
    carte.setdefault("properties", []).append({"name": nom, "type": "string", "value": valeur})
print(json.dumps(carte))
PY
        ;;
    *)
        python3 - "$carte" "$@" >"$copie/$(basename "$carte")" <<'PY'
import re, sys
from xml.sax.saxutils import quoteattr
texte = open(sys.argv[1], encoding="utf-8").read()
proprietes = "".join('<property name="%s" value=%s/>' % (p.split("=", 1)[0], quoteattr(p.split("=", 1)[1]))
                     for p in sys.argv[2:])
if re.search(r"<map[^>]*>\s*<properties>", texte):
    texte = re.sub(r"(<map[^>]*>\s*<properties>)", lambda m: m.group(1) + proprietes, texte, count=1)
else:
    texte = re.sub(r"(<map[^>]*>)", lambda m: m.group(1) + "<properties>" + proprietes + "</properties>", texte,
                   count=1)
print(texte, end="")
PY
        ;;
    esac
    echo "$copie/$(basename "$carte")"
}

# The names of map $1's objects that other games take for the player's start, comma-separated.
departs() {
    python3 - "$1" <<'PY'
import json, re, sys
texte = open(sys.argv[1], encoding="utf-8").read()
noms_pris = {"player", "player-start", "spawn point", "mainplayer"}
types_pris = {"player", "player-start"}
objets = []
if texte.lstrip().startswith("<"):
    for attributs in re.findall(r"<object\s([^>]*)>", texte):
        valeurs = dict(re.findall(r'(\w+)="([^"]*)"', attributs))
        objets.append((valeurs.get("name", ""), valeurs.get("type", valeurs.get("class", ""))))
else:
    def parcourt(calques):
        for c in calques:
            parcourt(c.get("layers", []))
            for o in c.get("objects", []):
                objets.append((o.get("name", ""), o.get("type", o.get("class", ""))))
    parcourt(json.loads(texte).get("layers", []))
noms = []
for nom, sorte in objets:
    if nom and (nom.lower() in noms_pris or sorte.lower() in types_pris) and nom not in noms:
        noms.append(nom)
print(",".join(noms))
PY
}

ligne() {
    local nom=$1 carte=$2 sortie resume temps
    sortie=$(/usr/bin/time -f 'temps %e %U %S' "$outil" check "$carte" 2>&1) || true
    temps=$(grep '^temps ' <<<"$sortie" | awk '{ printf "%.2f s (CPU %.2f s)", $2, $3 + $4 }')
    resume=$(grep -F "$carte: " <<<"$sortie" | grep ' cells, ' | tail -1) || true
    if [ -z "$resume" ]; then
        echo "| $nom | refused: $(head -1 <<<"$sortie" | sed 's/.*: //' | cut -c1-80) | | | | | | | | |"
        return
    fi
    sed -E 's/.*\(([0-9]+) by tile properties, ([0-9]+) by layer properties, ([0-9]+) by tile collision shapes, ([0-9]+) by collision objects, ([0-9]+) by the layer obstacles\).*reaches ([0-9]+) of the ([0-9]+) free.*/\1 \2 \3 \4 \5 \6 \7/' <<<"$resume" |
        while read -r p cp f o c a l; do
            entrees=$(grep -oE 'blocked cells entered: [0-9]+' <<<"$sortie" | grep -oE '[0-9]+$' || echo 0)
            depart=$(sed -E 's/.*, hero start (.*) (free|blocked), the hero .*/\1 \2/' <<<"$resume")
            printf '| %s | %s | %s | %s | %s | %s | %s | %s / %s | %s | %s |\n' "$nom" "$p" "$cp" "$f" "$o" "$c" "$depart" "$a" "$l" \
                "$entrees" "$temps"
        done
}

echo "| map | tile properties | layer properties | tile shapes | collision objects | layer obstacles | start | reached / free | blocked entered | check |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for carte in "${cartes[@]}"; do
    nom=${carte#../shared/realmaps/}
    nom=${nom#/usr/share/doc/tiled/examples/}
    nom=${nom#"$temp"/exemples/}
    ligne "$nom" "$carte"
    # Only the realmaps are copied with map properties added: Tiled's examples are Orpa-agnostic samples.
    case $carte in ../shared/realmaps/*) ;; *) continue ;; esac
    tilesets=()
    while IFS= read -r t; do tilesets+=("$(dirname "$carte")/$t"); done < <(grep -oE 'source="[^"]*\.ts[xj]"' "$carte" |
        sed -E 's/source="(.*)"/\1/')
    noms=$(grep -ohE 'name="(collides|solid|is_solid|isSolid)"|"name": *"(collides|solid|is_solid|isSolid)"' \
        "$carte" "${tilesets[@]}" 2>/dev/null | grep -oE '(collides|solid|is_solid|isSolid)' | sort -u |
        paste -sd, || true)
    depart=$(departs "$carte")
    proprietes=()
    [ -z "$noms" ] || proprietes+=("orpa.bloque=$noms")
    [ -z "$depart" ] || proprietes+=("orpa.depart=$depart")
    if [ ${#proprietes[@]} -gt 0 ]; then
        ligne "$nom + ${proprietes[*]}" "$(avecProprietes "$carte" "${proprietes[@]}")"
    fi
done
