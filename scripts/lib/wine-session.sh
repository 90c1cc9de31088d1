# Sourced by the scripts that run the Windows program: an X server (Xvfb) and a fresh 64-bit
# Wine prefix of the calling script's own, both gone when it exits. After
#   start_wine_session
# DISPLAY, WINEPREFIX, WINEARCH and WINEDEBUG are exported and one Wine server runs for all
# the runs that follow.
#
# The session ends in an EXIT trap that then runs the trap the caller had set before, so a
# caller keeps its own clean-up by setting it first. A trap set later replaces the session's:
# such a trap calls stop_wine_session itself (it may run more than once).

wine_session_work=""
wine_session_xvfb=""
wine_session_caller_exit=""

stop_wine_session() {
  # Only what the session started: the prefix's Wine processes, then its X server.
  if [ -n "$wine_session_work" ] && [ -d "$wine_session_work/prefix" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
  fi
  if [ -n "$wine_session_xvfb" ]; then
    kill "$wine_session_xvfb" 2>/dev/null || true
    wait "$wine_session_xvfb" 2>/dev/null || true
  fi
  [ -n "$wine_session_work" ] && rm -rf "$wine_session_work"
  wine_session_work=""
  wine_session_xvfb=""
  return 0
}

start_wine_session() {
  # trap -p prints the caller's trap as a command that sets it again: "trap -- 'COMMAND' EXIT",
  # COMMAND quoted for the shell. What stands between the quotes is taken back by eval.
  local caller
  caller=$(trap -p EXIT)
  caller=${caller#"trap -- "}
  caller=${caller%" EXIT"}
  eval "wine_session_caller_exit=${caller:-''}"
  wine_session_work=$(mktemp -d)
  trap 'stop_wine_session; eval "$wine_session_caller_exit"' EXIT
  # An X server on a display nobody uses: Xvfb picks a free one and tells its number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$wine_session_work/display" 2>"$wine_session_work/xvfb.log" &
  wine_session_xvfb=$!
  for _ in $(seq 100); do
    [ -s "$wine_session_work/display" ] && break
    sleep 0.1
  done
  if ! [ -s "$wine_session_work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$wine_session_work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$wine_session_work/display")"

  # Without a window manager each window would take 2 s to close unless Wine's X11 driver
  # leaves windows unmanaged. No Mono or Gecko installers: nothing here needs them. Wine's own
  # programs are started with the loader of the prefix's bitness (wine-start.sh).
  export WINEPREFIX="$wine_session_work/prefix" WINEARCH=win64 WINEDEBUG=-all
  local wine_start
  wine_start="$(dirname "${BASH_SOURCE[0]}")/wine-start.sh"
  WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 bash "$wine_start" wineboot -i >/dev/null 2>&1
  timeout 60 bash "$wine_start" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ \
    /d N /f >/dev/null
  timeout 60 wineserver -w
  # One Wine server for all the runs, rather than one started per run.
  wineserver -p
}
