#!/usr/bin/env bash
# Remembered rectangles as a person meets them: the real program under Xvfb
# with openbox, started on a profile that holds a damaged rectangle for the
# picker or the About box. Each window must be mapped, lie on the screen and
# take the keys that end it (Enter for the About box's OK, Alt+C for the
# picker's Close), which save where the window really stood: followed from
# outside until it went, as the window manager may move it after framing. A sane rectangle partly off
# the screen opens, and is saved again, exactly as it was. Every wait is on
# the state it needs (mapped, framed, followed, gone), with a generous ceiling.
# Exit 77 (skipped) when Xvfb, xdotool, xwininfo, xprop or openbox is missing.
set -euo pipefail
exe=$(realpath "$1")
tools=$(dirname "$(realpath "$0")")/../tools
. "$tools/desktop.sh"
needs Xvfb xdotool xwininfo xprop openbox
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
  follow() {  # follow WIN: from now on, where the window stands (x_place.py) goes to $place
    place=$desktop_work/place.$((++follows))
    python3 "$tools/x_place.py" "$1" 60 >"$place" &
    timeout 30 bash -c "until grep -q '^ready' '$place'; do sleep 0.02; done" ||
      { echo "FAIL $case: cannot follow window $1"; return 1; }
  }
  last_place() {  # last_place: where the followed window stood when it was unmapped
    timeout 30 bash -c "until grep -qx 'gone' '$place'; do sleep 0.02; done" ||
      { echo "FAIL $case: the window was never unmapped" >&2; return 1; }
    grep -E '^(ready )?-?[0-9]+ ' "$place" | tail -1 | sed 's/^ready //'
  }
  on_screen() {  # on_screen "L T R B" MIN_W MIN_H: the frame lies on the screen, large enough
    local r=($1)
    if [ "${r[0]}" -lt 0 ] || [ "${r[1]}" -lt 0 ] || [ "${r[2]}" -gt 1280 ] || [ "${r[3]}" -gt 1024 ] ||
       [ $((r[2] - r[0])) -lt "$2" ] || [ $((r[3] - r[1])) -lt "$3" ]; then
      echo "FAIL $case: the window stood at $1, not on the screen or too small"
      return 1
    fi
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
  saved_as() {  # saved_as SECTION "L T R B": Close saved the rectangle where the window stood
    [ "$(saved "$1")" = "$2 " ] || { echo "FAIL $case: the window stood at $2, saved as $(saved "$1")"; return 1; }
  }

  sane="100 100 800 500"
  fail=0
  follows=0
  # The picker: 1 x 1, 500 x 20, 2 px wide, far off to the lower right and to the upper left.
  for rect in "100 100 101 101" "100 100 600 120" "100 100 102 500" "5000 5000 5700 5400" \
              "-30000 -30000 -29300 -29600"; do
    case="picker $rect"
    profile "$rect" "$sane"
    "$exe" >/dev/null 2>&1 & pid=$!
    if win=$(find_window "^Sortilex$") && follow "$win"; then
      press "$win" alt+c
      if ended $pid && stood=$(last_place) && on_screen "$stood" 400 200 &&
         saved_as NumbradoDlg.cpp "$stood"; then
        echo "ok $case: $stood"
      else
        fail=1
      fi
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
      if about=$(find_window "^About Numbrado$") && follow "$about"; then
        press "$about" Return  # its OK, which saves its rectangle
        if stood=$(last_place) && on_screen "$stood" 300 60; then
          press "$picker" alt+c
          ended $pid && saved_as General "$stood" && echo "ok $case: $stood" || fail=1
        else
          kill $pid 2>/dev/null; fail=1
        fi
      else
        kill $pid 2>/dev/null; fail=1
      fi
    else
      kill $pid 2>/dev/null; fail=1
    fi
  done
  # Partly off the screen, its caption still on it: saved where it stood, and
  # when the window manager left it where the profile asked, exactly as asked.
  for rect in "1000 800 1700 1200" "-500 100 200 500"; do
    case="picker $rect"
    profile "$rect" "$sane"
    "$exe" >/dev/null 2>&1 & pid=$!
    if win=$(find_window "^Sortilex$") && follow "$win"; then
      press "$win" alt+c
      asked=($rect)
      if ended $pid && stood=$(last_place) && saved_as NumbradoDlg.cpp "$stood"; then
        at=($stood)
        if [ "${at[0]} ${at[1]}" != "${asked[0]} ${asked[1]}" ]; then
          echo "ok $case: the window manager moved it to $stood, and that was saved"
        elif [ "$stood" = "$rect" ]; then
          echo "ok $case"
        else
          echo "FAIL $case: opened where asked, but at $stood"; fail=1
        fi
      else
        fail=1
      fi
    else
      kill $pid 2>/dev/null; fail=1
    fi
  done
exit $fail
