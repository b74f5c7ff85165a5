#!/usr/bin/env bash
# Remembered rectangles as a person meets them: the real program under Xvfb
# with openbox, started on a profile that holds a damaged rectangle for the
# picker or the About box. Each window must be mapped, lie on the screen and
# take the keys that end it (Esc for the About box, Alt+C for the picker);
# Close then saves where the window really was. A sane rectangle partly off
# the screen opens, and is saved again, exactly as it was. Every wait is on
# the state it needs (mapped, framed, gone), with a generous ceiling.
# Exit 77 (skipped) when Xvfb, xdotool, xwininfo, xprop or openbox is missing.
set -euo pipefail
exe=$(realpath "$1")
for tool in Xvfb xdotool xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
export XDG_CONFIG_HOME=$desktop_work/config
unset QT_QPA_PLATFORM
start_desktop
ini=$XDG_CONFIG_HOME/Quillmoor/numbrado.ini
mkdir -p "$(dirname "$ini")"

  profile() {  # profile "PICKER L T R B" "ABOUT L T R B": writes both rectangles
    local p=($1) a=($2)
    printf "[General]\nleft=%s\ntop=%s\nright=%s\nbottom=%s\n\n[NumbradoDlg.cpp]\nleft=%s\ntop=%s\nright=%s\nbottom=%s\n" \
      "${a[@]}" "${p[@]}" >"$ini"
  }
  saved() {  # saved SECTION: its left, top, right and bottom on one line
    local values
    values=$(sed -n "/^\[$1\]/,/^\[/p" "$ini")
    for key in left top right bottom; do
      printf "%s " "$(grep -E "^$key=" <<<"$values" | cut -d= -f2)"
    done
  }
  find_window() {  # find_window NAME: the id of the mapped window, framed by openbox, or fail
    local win
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1) || true
    [ -n "$win" ] || { echo "FAIL $case: no mapped window named $1" >&2; return 1; }
    wait_framed "$win" >&2 || return 1
    echo "$win"
  }
  on_screen() {  # on_screen WIN MIN_W MIN_H: the client area lies on the screen, large enough
    local info X Y WIDTH HEIGHT
    info=$(xwininfo -id "$1")
    X=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
    Y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
    WIDTH=$(sed -n "s/^ *Width: *//p" <<<"$info")
    HEIGHT=$(sed -n "s/^ *Height: *//p" <<<"$info")
    if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt 1280 ] || [ $((Y + HEIGHT)) -gt 1024 ] ||
       [ "$WIDTH" -lt "$2" ] || [ "$HEIGHT" -lt "$3" ]; then
      echo "FAIL $case: window at $X,$Y size ${WIDTH}x$HEIGHT is not on the screen"
      return 1
    fi
    client="$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
  }
  press() {  # press WIN KEYS...
    local win=$1; shift
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers "$@"
  }
  ended() {  # ended PID: the program ends within twenty seconds
    timeout 20 tail -s 0.02 --pid="$1" -f /dev/null && return 0
    echo "FAIL $case: the program did not end"; kill "$1"; return 1
  }
  holds_client() {  # holds_client "L T R B": the saved rectangle is the framed client
    local s=($1) c=($client)
    [ "${s[0]}" -le "${c[0]}" ] && [ "${s[1]}" -le "${c[1]}" ] &&
      [ "${s[2]}" -ge "${c[2]}" ] && [ "${s[3]}" -ge "${c[3]}" ] &&
      [ $((c[0] - s[0])) -le 20 ] && [ $((c[1] - s[1])) -le 60 ] &&
      [ $((s[2] - c[2])) -le 20 ] && [ $((s[3] - c[3])) -le 20 ] ||
      { echo "FAIL $case: saved $1 is not the window at $client"; return 1; }
  }

  sane="100 100 800 500"
  fail=0
  # The picker: 1 x 1, 500 x 20, 2 px wide, far off to the lower right and to the upper left.
  for rect in "100 100 101 101" "100 100 600 120" "100 100 102 500" "5000 5000 5700 5400" \
              "-30000 -30000 -29300 -29600"; do
    case="picker $rect"
    profile "$rect" "$sane"
    "$exe" >/dev/null 2>&1 & pid=$!
    if win=$(find_window "^Sortilex$") && on_screen "$win" 400 200; then
      press "$win" alt+c
      ended $pid && holds_client "$(saved NumbradoDlg.cpp)" && echo "ok $case: $(saved NumbradoDlg.cpp)" || fail=1
    else
      kill $pid 2>/dev/null; fail=1
    fi
  done
  # The About box, opened from the context menu: the same damage.
  for rect in "100 100 101 101" "100 100 600 120" "5000 5000 5353 5089" "-30000 -30000 -29647 -29911"; do
    case="About box $rect"
    profile "$sane" "$rect"
    "$exe" >/dev/null 2>&1 & pid=$!
    if picker=$(find_window "^Sortilex$"); then
      press "$picker" shift+F10 a
      if about=$(find_window "^About Numbrado$") && on_screen "$about" 300 60; then
        press "$about" Escape
        timeout 20 bash -c 'while xdotool search --onlyvisible --name "^About Numbrado$" >/dev/null; do sleep 0.02; done' || true
        press "$picker" alt+c
        ended $pid && echo "ok $case" || fail=1
      else
        kill $pid 2>/dev/null; fail=1
      fi
    else
      kill $pid 2>/dev/null; fail=1
    fi
  done
  # Partly off the screen, its caption still on it: opened and saved as it was.
  for rect in "1000 800 1700 1200" "-500 100 200 500"; do
    case="picker $rect"
    profile "$rect" "$sane"
    "$exe" >/dev/null 2>&1 & pid=$!
    if win=$(find_window "^Sortilex$"); then
      # Where the window manager left it: Close must save that, and when that
      # is where the profile asked for, exactly the profile's rectangle.
      frame=$(xwininfo -id "$win" -frame | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')
      press "$win" alt+c
      ended $pid || fail=1
      asked=($rect)
      if [ "$frame" = "${asked[0]} ${asked[1]} " ] || [ "$(saved NumbradoDlg.cpp)" = "$rect " ]; then
        [ "$(saved NumbradoDlg.cpp)" = "$rect " ] && echo "ok $case" ||
          { echo "FAIL $case: opened there, saved as $(saved NumbradoDlg.cpp)"; fail=1; }
      else
        # The window manager moved it on screen: saved where it really was.
        on_screen_saved=($(saved NumbradoDlg.cpp))
        [ "${on_screen_saved[0]} ${on_screen_saved[1]} " = "$frame" ] &&
          echo "ok $case: the window manager placed it at $frame, and that was saved" ||
          { echo "FAIL $case: the window stood at $frame, saved as ${on_screen_saved[*]}"; fail=1; }
      fi
    else
      kill $pid 2>/dev/null; fail=1
    fi
  done
exit $fail
