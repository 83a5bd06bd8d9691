# Shared by the set-up, run and test scripts: where things are, and how to
# bring up a private X display with a window manager and a warm Wine server.
# Source it; it changes nothing by itself.
TARVA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$TARVA_ROOT/build"
INSTALL_DIR="$BUILD/install"
export WINEPREFIX="$BUILD/wine"
export TARVA_WINE_HOME="$BUILD/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The registry key an installer writes the installation folder under.
TARVA_REG_KEY='HKCU\SOFTWARE\Brenmoor\Tarva\{A82DB7DB-6AC0-4BB2-8AA6-41E59BD0A322}'

# Wine with the build's own HOME (its ~/.asoundrc routes audio to a null
# device) and prefix.
tw() { HOME="$TARVA_WINE_HOME" wine "$@"; }
twineserver() { HOME="$TARVA_WINE_HOME" wineserver "$@"; }

# Records the installation folder as an installer would.
register_install_dir() {
  local win
  win="$(HOME="$TARVA_WINE_HOME" winepath -w "$INSTALL_DIR" 2>/dev/null)"
  tw reg add "$TARVA_REG_KEY" /v AppPath /t REG_SZ /d "$win" /f >/dev/null 2>&1
}

# The Windows temporary folder of the prefix, as a Linux path.
wine_temp_dir() {
  local d
  for d in "$WINEPREFIX"/drive_c/users/*/Temp; do
    [ -d "$d" ] && [ "$(basename "$(dirname "$d")")" != Public ] && { echo "$d"; return; }
  done
}

TARVA_XVFB_PID=
TARVA_WM_PID=
# Starts Xvfb on a free display, openbox on it, and a persistent wineserver
# (a test process then starts in ~0.05 s instead of ~2.7 s).
start_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  TARVA_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  TARVA_WM_PID=$!
  sleep 0.5
  # A Wine session started without this display (say by `wine reg`) would
  # keep its windowless desktop: end it first.
  twineserver -k 2>/dev/null || true
  twineserver -w 2>/dev/null || true
  twineserver -p
  # Wine starts its services with the first program of a session, and they
  # keep that program's output open: start them here, not inside a test's
  # pipe, which would then never close.
  tw cmd /c exit >/dev/null 2>&1 </dev/null
}

stop_display() {
  twineserver -k >/dev/null 2>&1
  [ -n "$TARVA_WM_PID" ] && kill "$TARVA_WM_PID" 2>/dev/null
  [ -n "$TARVA_XVFB_PID" ] && kill "$TARVA_XVFB_PID" 2>/dev/null
  TARVA_WM_PID=
  TARVA_XVFB_PID=
}
