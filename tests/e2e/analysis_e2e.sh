#!/usr/bin/env bash
# The sentence analysis on the full-size sample data (1024 x 768): the fifth
# button lists the analysis lessons; a click on line 4 opens "My Family";
# a right click on "is", the start of the second segment ("is Lan."), turns
# the segment blue (its period left out) and shows its note in the hint box
# beside it, the labels in blue inside the red frame; the next key takes the
# blue away. At 800 x 600 the same lesson opens behind the curtain and a
# first left click on a word shows its dictionary entry. Screenshots of each
# step are kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/analysis"
mkdir -p "$SHOTS"

LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192" BLUE='rgb(0,0,255)'

# Prints "x0 x1" for each word of the band y0..y1 of the text area.
words_in_band() {
  local img="$1" y0="$2" y1="$3"
  convert "$img" -crop "${TEXT_W}x$((y1 - y0 + 1))+${TEXT_X}+${y0}" +repage -colorspace gray -threshold 50% \
    -negate -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left; ink = ($3 > 0)
        if (ink) { if (!inside) { start = x; inside = 1 } last = x }
        if (!ink && inside && x - last >= 5) { print start, last; inside = 0 }
      }
      END { if (inside) print start, last }'
}
# "width height left top" of the red frame of the hint box, or nothing.
red_frame() {
  local g
  g=$(convert "$1" -fill black +opaque 'rgb(255,0,0)' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
# Pixels of a colour in the rectangle WxH+X+Y.
count_in() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:int(mean*w*h)]' info:
}
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$(pixel "$1" 117 400)" != "$LIST_FRAME" ]; }
is_list() { [ "$(pixel "$1" 500 400)" = "255,255,255" ] && [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ]; }
has_hint_box() { [ -n "$(red_frame "$1")" ]; }
# Blue ink over the words x0..x1 of the band y0..y1.
blue_over() { count_in "$1" "$(($3 - $2 + 1))x$(($5 - $4 + 1))+$2+$4" "$BLUE"; }
segment_blue() { [ "$(blue_over "$1" "$sx0" "$sx1" "$y0" "$y1")" -gt 40 ]; }
segment_plain() { [ "$(blue_over "$1" "$sx0" "$sx1" "$y0" "$y1")" -eq 0 ]; }

# Starts the tutor on an Xvfb of SIZE of its own (the one before, if any,
# ended) and waits for the menu (MENU_CHECK).
start_on() {
  local size="$1" menu_check="$2"
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    rm -f "$WORK/displayfd"
  fi
  start_xvfb "$size"
  start_tutor "$DATA"
  win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window at $size"
  shot_until "menu-$size" "no menu at $size" "$menu_check" >/dev/null
  xdotool windowfocus --sync "$win"
  wait_menu_ready "$size"
}

# A click on the fifth button at BX,BY lists the analysis lessons (list_lines
# holds the list's dark lines); a click at x LX on line 4 (the third dark
# one) opens "My Family" behind the curtain; lesson is its screenshot (named
# with TAG), lines its text lines.
open_my_family() {
  local bx="$1" by="$2" lx="$3" tag="$4" list l0 l1
  xdotool mousemove "$bx" "$by" click 1
  list=$(shot_until "list$tag" "no analysis list ($tag)" is_list)
  mapfile -t list_lines < <(text_lines "$list")
  [ "${#list_lines[@]}" -ge 3 ] || fail "the analysis list ($tag) shows ${#list_lines[@]} dark lines"
  read -r l0 l1 <<<"${list_lines[2]}"
  xdotool mousemove "$lx" $(((l0 + l1) / 2)) click 1
  shot_until "lesson$tag" "entry 4 did not open ($tag)" is_lesson >/dev/null
  # The curtain has gone and its click aside is done once the screen holds
  # still.
  drawn || fail "the lesson did not hold still ($tag)"
  lesson=$(shot_until "lesson$tag" "entry 4 did not stay open ($tag)" is_lesson)
  mapfile -t lines < <(text_lines "$lesson")
}

DATA="$WORK/data"
build_sample_data "$DATA"
start_on 1024x768 is_menu
open_my_family 374 402 300 ""
# Fourteen lines, the tutorial's greyed (too light to count as ink here).
[ "${#list_lines[@]}" -eq 13 ] || fail "the analysis list shows ${#list_lines[@]} dark lines"
[ "${#lines[@]}" -ge 4 ] || fail "the lesson shows ${#lines[@]} lines"
[ "$(count_in "$lesson" "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" "$BLUE")" -eq 0 ] || fail "blue before any click"

# The first body line: "My name is Lan. I live ...". The second segment is
# its third and fourth words, "is Lan." (the period is not highlighted).
read -r y0 y1 <<<"${lines[1]}"
mapfile -t words < <(words_in_band "$lesson" "$y0" "$y1")
[ "${#words[@]}" -ge 6 ] || fail "the first line has ${#words[@]} words"
read -r w1a w1b <<<"${words[0]}"
read -r sx0 _ <<<"${words[2]}"
read -r _ sx1 <<<"${words[3]}"
read -r ix0 ix1 <<<"${words[2]}"
xdotool mousemove $(((ix0 + ix1) / 2)) $(((y0 + y1) / 2)) click 3
hint=$(shot_until segment "the right click on the second segment showed no note" has_hint_box)
hint=$(shot_until segment-blue "the second segment did not turn blue" segment_blue)
[ "$(blue_over "$hint" "$w1a" "$w1b" "$y0" "$y1")" -eq 0 ] || fail "the first segment turned blue too"
read -r fw fh fx fy <<<"$(red_frame "$hint")"
[ "$fy" -gt "$y1" ] || fail "the note is not below the clicked line (frame at $fy, line ends at $y1)"
labels=$(count_in "$hint" "$((fw - 8))x$((fh - 8))+$((fx + 4))+$((fy + 4))" "$BLUE")
[ "$labels" -gt 200 ] || fail "the note shows no blue labels ($labels blue pixels)"

# The next key takes the blue away.
xdotool key Right
shot_until after-key "the blue stayed after a key" segment_plain >/dev/null

"$XDRIVER" close "$win"
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box"

# The other designed screen, 800 x 600: "My Family" opens behind the
# curtain, whose closing right click aside must land outside the pane; a
# first left click on "name" then shows its dictionary entry (the word
# selected, the pop-up beside it), not a grammar note (a blue segment).
TEXT_X=70 TEXT_Y=62 TEXT_W=650 TEXT_H=455
is_list() { [ "$(pixel "$1" 400 450)" = "255,255,255" ] && [ "$(pixel "$1" 56 300)" = "$LIST_FRAME" ]; }
is_lesson() { [ "$(pixel "$1" 56 300)" = "$LESSON_FRAME" ]; }
is_menu800() { [ "$(pixel "$1" 291 314)" != "$(pixel "$1" 150 314)" ]; }
start_on 800x600 is_menu800
open_my_family 291 314 225 800
[ "${#lines[@]}" -ge 2 ] || fail "the lesson at 800 x 600 shows ${#lines[@]} lines"
read -r y0 y1 <<<"${lines[1]}"
mapfile -t words < <(words_in_band "$lesson" "$y0" "$y1")
[ "${#words[@]}" -ge 4 ] || fail "the first line at 800 x 600 has ${#words[@]} words"
read -r sx0 _ <<<"${words[0]}"
read -r _ sx1 <<<"${words[3]}"
read -r nx0 nx1 <<<"${words[1]}"
xdotool mousemove $(((nx0 + nx1) / 2)) $(((y0 + y1) / 2)) click 1
is_entry() {
  local r g b
  [ -n "$(red_frame "$1")" ] || return 1
  read -r w h x y <<<"$(red_frame "$1")"
  read -r r g b <<<"$(mean_colour "$1" "$((w - 16))x$((h - 16))+$((x + 8))+$((y + 8))")"
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && segment_plain "$1" &&
    [ "$(count_in "$1" "$((nx1 - nx0 + 1))x$((y1 - y0 + 1))+$nx0+$y0" 'rgb(48,140,198)')" -gt 100 ]
}
shot_until entry800 "the first left click on \"name\" at 800 x 600 showed no dictionary entry" is_entry >/dev/null
"$XDRIVER" close "$win"
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box at 800 x 600"
echo "PASS"
