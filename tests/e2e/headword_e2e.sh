#!/usr/bin/env bash
# The headword pane, the sound settings and the study guide, as a learner
# uses them on the full-size sample data (1024 x 768):
# - in an open lesson, typing "elephant" opens the headword pane over the
#   text, the typed letters in the window's caption and, after every key,
#   the nearest headword highlighted near the top with the headwords after
#   it below; three Backspaces and "ant" again bring back the same page;
#   Enter opens the entry in the pop-up, enlarged to the size of the pane;
#   Esc goes back to the headword pane with an empty word, so that Esc
#   closes it and the lesson shows again; Esc twice leads to the menu;
# - the sound settings button: the saved choices (sound on, speed 5) in red;
#   a click on speed 3 moves the red mark there; Esc closes the pane;
# - the study guide button: a typed letter changes nothing; Esc closes it;
# - Esc and Yes quit, and "\data.Kcu" then holds the sound on (record 2)
#   and speed 3 (record 4).
# Screenshots of each step are kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/headword"
mkdir -p "$SHOTS"
# Waits for the window's caption to be exactly CAPTION.
caption_is() { [ "$("$XDRIVER" name "$win")" = "[$1]" ]; }
caption_until() {
  poll "$E2E_WAIT" caption_is "$1" || fail "$2 (the caption is $("$XDRIVER" name "$win"), not [$1])"
}
# The lesson's border frame (&HC0E0FF) at the left edge of the text area;
# the lesson's white page; the pop-up's colour, which the headword pane
# shares; the highlight of a selected line.
LESSON_FRAME="255,224,192" PAGE="255,255,255" POPUP="212,208,200" HIGHLIGHT='rgb(48,140,198)'

line_count() { text_lines "$1" | wc -l; }
# Prints "width height left top" of the pixels of colour $2, or nothing.
box_of() {
  local g
  g=$(convert "$1" -fill black +opaque "$2" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 4 ] && [ "$h" -gt 4 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}

# What the screen shows (each takes a screenshot file).
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$(pixel "$1" 117 400)" != "$LESSON_FRAME" ]; }
is_list() { [ "$(pixel "$1" 500 400)" = "$PAGE" ] && [ "$(pixel "$1" 117 400)" = "255,255,255" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ "$(pixel "$1" 500 400)" = "$PAGE" ]; }
# The headword pane over the lesson: the pop-up's colour in the lesson's
# frame, a full page of headwords.
is_headword_pane() {
  [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ "$(pixel "$1" 500 400)" = "$POPUP" ] &&
    [ "$(line_count "$1")" -ge 15 ]
}
has_highlight() { [ -n "$(box_of "$1" "$HIGHLIGHT")" ]; }
is_headword_pane_highlighted() { is_headword_pane "$1" && has_highlight "$1"; }
is_headword_pane_plain() { is_headword_pane "$1" && ! has_highlight "$1"; }
# The entry enlarged: the pop-up's colour over the whole text area, its
# headword in red at the top left, a few lines only.
is_enlarged_entry() {
  local r g b
  read -r r g b <<<"$(mean_colour "$1" "700x250+$((TEXT_X + 20))+$((TEXT_Y + 300))")"
  [ "$r,$g,$b" = "$POPUP" ] || return 1
  [ "$(pixel "$1" "$((TEXT_X + 5))" "$((TEXT_Y + TEXT_H - 10))")" = "$POPUP" ] || return 1
  [ "$(pixel "$1" "$((TEXT_X + TEXT_W - 5))" "$((TEXT_Y + 10))")" = "$POPUP" ] || return 1
  local lines
  lines=$(line_count "$1")
  [ "$lines" -ge 1 ] && [ "$lines" -le 6 ] || return 1
  local red
  red=$(box_of "$1" 'rgb(255,0,0)')
  [ -n "$red" ] || return 1
  read -r w h x y <<<"$red"
  [ "$x" -lt $((TEXT_X + 60)) ] && [ "$y" -lt $((TEXT_Y + 40)) ]
}

RED='rgb(255,0,0)'
# How many pixels of the region WxH+X+Y differ between two screenshots.
region_difference() {
  convert "$1" -crop "$3" +repage "$WORK/region-a.png"
  convert "$2" -crop "$3" +repage "$WORK/region-b.png"
  compare -metric AE "$WORK/region-a.png" "$WORK/region-b.png" null: 2>&1 || true
}
# "width height left top" of the pixels of a colour in the rows y0..y1 of
# the text area, or nothing.
box_in_rows() {
  local g
  g=$(convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fill black +opaque "$4" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 2 ] && echo "$w $h $((TEXT_X + ${x#+})) $(($2 + ${y#+}))"
  return 0
}
# Prints "y0 y1" for each line of the text area holding red text (rows of
# pure red closer than 8 rows belong to one line: a thin glyph's strokes are
# only partly pure).
red_lines() {
  convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -fill black +opaque "$RED" -fill white \
    -opaque "$RED" -colorspace gray -scale "1x${TEXT_H}!" -depth 8 txt:- |
    awk -v top="$TEXT_Y" -F'[,:() ]+' '/^[0-9]/ && $3 > 0 {
        y = $2 + top
        if (!seen) { start = y; seen = 1 }
        else if (y - end > 8) { print start, end; start = y }
        end = y
      }
      END { if (seen) print start, end }'
}
has_two_red_lines() { [ "$(red_lines "$1" | wc -l)" -eq 2 ]; }
# The study guide: a page of text over the text area, no lesson frame.
is_guide() { [ "$(pixel "$1" 117 400)" != "$LESSON_FRAME" ] && [ "$(line_count "$1")" -ge 8 ]; }
# Its yellow frame shows once the curtain over it has gone.
guide_open() { [ "$(pixel "$1" 117 400)" = "255,255,0" ] && is_guide "$1"; }

# Checks the highlight of a headword pane screenshot: one line's band at
# the line's start (the list panes' margin, 19 pixels, in from the text's
# left edge), in the upper half, with at least nine headword lines below it.
# Prints the band.
check_highlight() {
  local img="$1" band w h x y below=0
  band=$(box_of "$img" "$HIGHLIGHT")
  [ -n "$band" ] || fail "no highlighted headword in $(basename "$img")"
  read -r w h x y <<<"$band"
  [ "$h" -lt 45 ] && [ "$w" -gt 8 ] && [ "$w" -lt 400 ] || fail "the highlight ${w}x${h} is not one headword"
  [ "$x" -lt $((TEXT_X + 30)) ] || fail "the highlight starts at x $x, not at the line's start"
  [ "$y" -lt $((TEXT_Y + TEXT_H / 2)) ] || fail "the highlighted line is at y $y, in the lower half"
  while read -r y0 y1; do
    [ "$y0" -gt $((y + h)) ] && below=$((below + 1))
  done < <(text_lines "$img")
  [ "$below" -ge 9 ] || fail "only $below headwords show below the highlighted one"
  echo "$band"
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
shot_until menu "no menu" is_menu >/dev/null
xdotool windowfocus --sync "$win"
wait_menu_ready
# The caption: blanks, then the title; the headword pane writes its word
# after the same blanks.
title=$("$XDRIVER" name "$win")
title=${title#[}
title=${title%]}
pad=${title%LUMERAN 2.4}
[ "${pad}LUMERAN 2.4" = "$title" ] || fail "unexpected caption [$title]"

# The reading list, line 16 ("A Hot Summer Day"), Enter: the lesson.
xdotool key Return
shot_until list "no reading list" is_list >/dev/null
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
# Each arrow selects its line with simulated keys that follow it: Enter
# waits until they are all handled (the list drawn to the end), so that
# none of them reaches the lesson.
drawn || fail "the list did not hold still after the arrows"
xdotool key Return
# The lesson's frame shows once the curtain over it has gone; its click
# aside is done once the screen holds still.
shot_until lesson "no lesson" is_lesson >/dev/null
drawn || fail "the lesson did not hold still"
# The window has the activation, as a window manager gives it (a pane's
# selection is drawn only in the active window).
xdotool windowfocus --sync "$win"

# "elephant", a key at a time: the headword pane over the lesson, the
# letters in the caption, a highlighted headword after every key.
word=""
for ch in e l e p h a n t; do
  xdotool type --delay 0 "$ch"
  word+="$ch"
  caption_until "${pad}${word}" "the caption does not show \"$word\""
  shot_until "typed-$word" "no highlighted headword after \"$word\"" is_headword_pane_highlighted >/dev/null
  check_highlight "$SHOTS/typed-$word.png" >/dev/null
done
typed="$SHOTS/typed-elephant.png"
band=$(check_highlight "$typed")

# Three Backspaces, then "ant" again: the same page, the same highlight.
xdotool key --delay 150 BackSpace BackSpace BackSpace
caption_until "${pad}eleph" "three Backspaces did not leave \"eleph\""
shot_until typed-eleph-again "no highlight after the Backspaces" is_headword_pane_highlighted >/dev/null
xdotool type --delay 150 ant
caption_until "${pad}elephant" "the caption does not show \"elephant\" again"
again=$(shot_until typed-elephant-again "no highlight after \"ant\"" is_headword_pane_highlighted)
[ "$(box_of "$again" "$HIGHLIGHT")" = "$band" ] || fail "retyping \"ant\" highlighted another line"
changed=$(region_difference "$typed" "$again" "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}")
[ "$changed" -lt 40 ] || fail "retyping \"ant\" shows another page ($changed pixels differ)"

# Enter: the highlighted headword's entry, enlarged to the pane's size; the
# caption shows the title again.
xdotool key Return
shot_until entry "no enlarged entry after Enter" is_enlarged_entry >/dev/null
caption_until "$title" "the title did not come back with the entry"

# Esc: back to the headword pane, as it was left, with an empty word: the
# next Esc closes it, and the lesson shows again.
xdotool key Escape
back=$(shot_until back "Esc in the entry did not go back to the headword pane" is_headword_pane_highlighted)
[ "$(box_of "$back" "$HIGHLIGHT")" = "$band" ] || fail "the headword pane came back changed"
xdotool key Escape
shot_until closed "Esc after the entry did not close the headword pane" is_lesson >/dev/null
caption_until "$title" "the title did not come back"

# Esc to the list, Esc to the menu.
xdotool key Escape
shot_until esc-lesson "no list after Esc in the lesson" is_list >/dev/null
xdotool key Escape
shot_until esc-list "no menu after Esc in the list" is_menu >/dev/null

# The sound settings (the eighth button): sound on and speed 5 in red, on
# the second and fourth lines of the pane.
xdotool mousemove 374 536 click 1
before=$(shot_until sound-before "no sound settings with two red marks" has_two_red_lines)
read -r s0 s1 <<<"$(red_lines "$before" | sed -n 2p)"
read -r w5 h5 x5 y5 <<<"$(box_in_rows "$before" "$s0" "$s1" "$RED")"
# Speed 3 stands two tab stops (48 pixels each) left of speed 5.
xdotool mousemove $((x5 + w5 / 2 - 96)) $(((s0 + s1) / 2)) click 1
speed_at() { read -r w h x y <<<"$(box_in_rows "$1" "$s0" "$s1" "$RED")"; [ -n "${x:-}" ] && [ $((x - (x5 - 96))) -le 4 ] && [ $((x5 - 96 - x)) -le 4 ] && [ "$w" -le "$((w5 + 2))" ]; }
after=$(shot_until sound-after "the click on speed 3 did not move the red mark" speed_at)
has_two_red_lines "$after" || fail "the sound item lost its mark"
xdotool key Escape
shot_until sound-closed "Esc did not close the sound settings" is_menu >/dev/null

# The study guide (the ninth button): a typed letter changes nothing; Esc
# closes it.
xdotool mousemove 374 581 click 1
shot_until guide "no study guide" guide_open >/dev/null
drawn || fail "the study guide did not hold still"
guide=$(shot guide)
xdotool type x
# Whatever the letter does is drawn before the screen holds still; a pane
# it opened would also keep the single Esc below from reaching the menu.
drawn || fail "the study guide did not hold still after a letter"
typed_guide=$(shot guide-typed)
# The same page (a blinking caret aside).
changed=$(region_difference "$guide" "$typed_guide" "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}")
[ "$changed" -lt 100 ] || fail "a typed letter changed the study guide ($changed pixels differ)"
xdotool key Escape
shot_until guide-closed "Esc did not close the study guide" is_menu >/dev/null

# Esc and Yes: the tutor ends, the choices saved.
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
[ "$(record32 "$DATA/data.Kcu" 2)" = 1 ] || fail "record 2 of data.Kcu holds $(record32 "$DATA/data.Kcu" 2), not 1"
[ "$(record32 "$DATA/data.Kcu" 4)" = 3 ] || fail "record 4 of data.Kcu holds $(record32 "$DATA/data.Kcu" 4), not 3"
echo "PASS"
