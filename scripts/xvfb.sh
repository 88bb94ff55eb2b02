# Sourced by the scripts that need an X server of their own: `. scripts/xvfb.sh`, then
#   demarre_xvfb FOLDER SCREEN [OPTION...]
# starts Xvfb with the screen SCREEN (such as 1280x1024x24) and the options given, on a display it picks
# free, writing its log to FOLDER/xvfb.log; once it accepts clients, sets pid_xvfb and exports DISPLAY.
# Returns 1 when the server has not started within 20 s. Stopping it (kill "$pid_xvfb") is the caller's.

demarre_xvfb() {
    local dossier=$1 ecran=$2
    shift 2
    # -displayfd: Xvfb writes the display's number on fd 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$ecran" -nolisten tcp "$@" 3>"$dossier/display" >"$dossier/xvfb.log" 2>&1 &
    pid_xvfb=$!
    for _ in $(seq 200); do
        [ -s "$dossier/display" ] && break
        sleep 0.1
    done
    [ -s "$dossier/display" ] || return 1
    DISPLAY=:$(tr -d '\n' <"$dossier/display")
    export DISPLAY
}
