#!/usr/bin/env bash
# What blocks the hero on real Tiled maps, read where they are: Tiled's orthogonal examples
# (/usr/share/doc/tiled/examples) and every playable map of ../shared/realmaps beside the project. For each map,
# `orpa-niveau check` gives the cells blocked by each source, the free cells the hero reaches from his start,
# and the blocked cells his bounds enter; the table adds check's time. A map whose tiles carry a property that
# blocks in its own game (collides, solid, is_solid, isSolid) is checked a second time with the map property
# orpa.bloque naming it, from a copy in a temporary folder whose neighbours are links to the real ones.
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

# A copy of map $1 with the map property orpa.bloque = $2, in a tree of links to every file of the map's project
# (its folder in ../shared/realmaps), so that its tilesets and images resolve as they do beside the original.
avecBloque() {
    local carte=$1 noms=$2 dossier base relatif copie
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
        python3 - "$carte" "$noms" >"$copie/$(basename "$carte")" <<'PY'
import json, sys
carte = json.load(open(sys.argv[1]))
carte.setdefault("properties", []).append({"name": "orpa.bloque", "type": "string", "value": sys.argv[2]})
print(json.dumps(carte))
PY
        ;;
    *)
        python3 - "$carte" "$noms" >"$copie/$(basename "$carte")" <<'PY'
import re, sys
texte = open(sys.argv[1], encoding="utf-8").read()
propriete = '<property name="orpa.bloque" value="%s"/>' % sys.argv[2]
if re.search(r"<map[^>]*>\s*<properties>", texte):
    texte = re.sub(r"(<map[^>]*>\s*<properties>)", r"\1" + propriete, texte, count=1)
else:
    texte = re.sub(r"(<map[^>]*>)", r"\1<properties>" + propriete + "</properties>", texte, count=1)
print(texte, end="")
PY
        ;;
    esac
    echo "$copie/$(basename "$carte")"
}

ligne() {
    local nom=$1 carte=$2 sortie resume temps
    sortie=$(/usr/bin/time -f 'temps %e %U %S' "$outil" check "$carte" 2>&1) || true
    temps=$(grep '^temps ' <<<"$sortie" | awk '{ printf "%.2f s (CPU %.2f s)", $2, $3 + $4 }')
    resume=$(grep -F "$carte: " <<<"$sortie" | grep ' cells, ' | tail -1) || true
    if [ -z "$resume" ]; then
        echo "| $nom | refused: $(head -1 <<<"$sortie" | sed 's/.*: //' | cut -c1-80) | | | | | | |"
        return
    fi
    sed -E 's/.*\(([0-9]+) by tile properties, ([0-9]+) by tile collision shapes, ([0-9]+) by collision objects, ([0-9]+) by the layer obstacles\).*reaches ([0-9]+) of the ([0-9]+) free.*/\1 \2 \3 \4 \5 \6/' <<<"$resume" |
        while read -r p f o c a l; do
            entrees=$(grep -oE 'blocked cells entered: [0-9]+' <<<"$sortie" | grep -oE '[0-9]+$' || echo 0)
            printf '| %s | %s | %s | %s | %s | %s / %s | %s | %s |\n' "$nom" "$p" "$f" "$o" "$c" "$a" "$l" "$entrees" "$temps"
        done
}

echo "| map | tile properties | tile shapes | collision objects | layer obstacles | reached / free | blocked entered | check |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
for carte in "${cartes[@]}"; do
    nom=${carte#../shared/realmaps/}
    nom=${nom#/usr/share/doc/tiled/examples/}
    nom=${nom#"$temp"/exemples/}
    ligne "$nom" "$carte"
    tilesets=()
    while IFS= read -r t; do tilesets+=("$(dirname "$carte")/$t"); done < <(grep -oE 'source="[^"]*\.ts[xj]"' "$carte" |
        sed -E 's/source="(.*)"/\1/')
    noms=$(grep -ohE 'name="(collides|solid|is_solid|isSolid)"|"name": *"(collides|solid|is_solid|isSolid)"' \
        "$carte" "${tilesets[@]}" 2>/dev/null | grep -oE '(collides|solid|is_solid|isSolid)' | sort -u |
        paste -sd, || true)
    if [ -n "$noms" ]; then
        ligne "$nom + orpa.bloque=$noms" "$(avecBloque "$carte" "$noms")"
    fi
done
