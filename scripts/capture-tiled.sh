#!/usr/bin/env bash
# Makes docs/tiled.png, the picture of the README's "Editing levels in Tiled": the shipped level exported by
# orpa-niveau and opened in the Tiled map editor, run in a virtual X server of its own, zoomed to half size
# with the oak tile of the catalogue selected, so that its name and its bloque property show.
# Usage, from anywhere: bash scripts/capture-tiled.sh   (builds the "jeu" preset in build/)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/dependances.sh ca-certificates g++ make cmake libsfml-dev libcli11-dev libpugixml-dev \
    nlohmann-json3-dev zlib1g-dev libzstd-dev xvfb xauth xdotool imagemagick tiled

for fichier in map/base_map.txt tilesets/Decor.png tilesets/Decor.tsx; do
    if [ ! -f "$fichier" ]; then
        echo "missing $fichier: make the game's assets first" >&2
        exit 1
    fi
done

cmake --preset jeu >/dev/null
cmake --build --preset jeu -j"$(nproc)"
outil=$PWD/build/orpa-niveau

temp=$(mktemp -d)
pid_xvfb=
pid_tiled=
arrete() {
    for pid in $pid_tiled $pid_xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$temp"
}
trap arrete EXIT

# The game's folder as an author has it, in a copy: the export's files stay out of the project.
mkdir -p "$temp/jeu"
cp -r map tilesets "$temp/jeu/"
(cd "$temp/jeu" && "$outil" export map/base_map.txt map/base_map.tmx >/dev/null)

# Tiled with settings of its own, so that the author's are neither read nor changed, and without the news
# and update checks, which would reach for the network.
mkdir -p "$temp/config/mapeditor.org" "$temp/runtime"
chmod 700 "$temp/runtime"
printf '[Install]\nCheckForUpdates=false\nDisplayNews=false\n' >"$temp/config/mapeditor.org/tiled.conf"
export HOME="$temp" XDG_CONFIG_HOME="$temp/config" XDG_RUNTIME_DIR="$temp/runtime"

. scripts/xvfb.sh
demarre_xvfb "$temp" 1600x1000x24 || { echo "Xvfb did not start" >&2; exit 1; }

tiled "$temp/jeu/map/base_map.tmx" >"$temp/tiled.log" 2>&1 &
pid_tiled=$!
fenetre=$(timeout 30 xdotool search --sync --name '^base_map.tmx' | head -n 1)
# No window manager: the window takes the whole screen, and the clicks below land where Tiled 1.8's
# default layout puts things on a 1600 x 1000 screen.
xdotool windowmove "$fenetre" 0 0 windowsize "$fenetre" 1600 1000
sleep 2
xdotool mousemove 252 31 click 1 # closes the Project view, for more of the map
sleep 0.5
xdotool mousemove 1512 985 click 1 # the zoom field under the map
xdotool key ctrl+a BackSpace
xdotool type "50 %"
xdotool key Return
sleep 0.5
xdotool mousemove 1366 481 click 1 # the mini-map, which shows the whole level
sleep 0.5
xdotool mousemove 1462 276 click 1 # its middle: the map view moves there
sleep 0.5
xdotool mousemove 1349 625 click 1 # the oak, tile 8, in the tileset
xdotool mousemove 800 995
sleep 1

mkdir -p docs
# No date chunks: the same picture gives the same file.
import -window root -strip -define png:exclude-chunks=date,time docs/tiled.png
echo "docs/tiled.png: $(identify -format '%w x %h' docs/tiled.png)"
