# Shared by the end-to-end scripts, sourced after tools/env.sh: starting and
# closing the installed program, and the probes of win_tests.exe.

probe() { "$TARVA_ROOT/tests/win/wine-run.sh" "$BUILD/win64/win_tests.exe" --child "$@"; }

pid=
window=
# Starts the installed program from /tmp (its folders must come from the
# registry, not the working folder) and waits for its main window, which it
# then activates; sets pid and window.
start_program() {
  cd /tmp
  tw "$INSTALL_DIR/tarva.exe" &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^TARVA 8\.24$' | head -n 1)
  [ -n "$window" ] || { echo "no main window"; return 1; }
  xdotool windowactivate --sync "$window"
  sleep 1
}

# Waits up to 15 s for the program to end; fails unless it ended by itself
# with exit code 0.
wait_program_end() {
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "the program did not end"
    return 1
  fi
  local rc=0
  wait "$pid" || rc=$?
  pid=
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; return 1; }
}

# Closes the program as a user does, with Alt+F4 on its main window.
close_program() {
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  wait_program_end
}

# Chooses a command from the menu bar with the keys (another process cannot
# read the owner-drawn menu's items): F10, Right to the menu, Down opens it
# on its first item, Down to the item. File is menu 0, Edit menu 1.
choose_menu() {  # menu item
  xdotool key --clearmodifiers F10
  sleep 0.3
  for _ in $(seq 1 "$1"); do xdotool key Right; sleep 0.1; done
  xdotool key Down
  sleep 0.3
  for _ in $(seq 1 "$2"); do xdotool key Down; sleep 0.1; done
  xdotool key Return
}

# Ends a program a failed script leaves running.
kill_program() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; }
