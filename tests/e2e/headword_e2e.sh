#!/usr/bin/env bash
# The headword pane, as a learner uses it on the sample data (1024 x 768):
# in an open lesson, typing the first letters of a word opens the headword
# pane over the text, with the nearest headword highlighted near the top,
# the headwords after it below, and the typed letters in the window's
# caption; Enter opens that headword's entry in the pop-up, enlarged to the
# size of the pane; Esc goes back to the headword pane, where typing starts
# a new word; Esc clears the word, Esc closes the pane and the lesson shows
# again; Esc steps back to the menu, and Esc and Yes quit.
# Screenshots of each step are kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/headword"
mkdir -p "$SHOTS"
# Waits up to 10 s for the window's caption to be exactly CAPTION.
caption_until() {
  local want="$1" message="$2" i
  for ((i = 0; i < 50; i++)); do
    [ "$("$XDRIVER" name "$win")" = "[$want]" ] && return 0
    sleep 0.2
  done
  fail "$message (the caption is $("$XDRIVER" name "$win"), not [$want])"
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

# Checks the highlight of a headword pane screenshot: one line's band at
# the text's left edge, in the upper half, with at least nine headword lines
# below it. Prints the band.
check_highlight() {
  local img="$1" band w h x y below=0
  band=$(box_of "$img" "$HIGHLIGHT")
  [ -n "$band" ] || fail "no highlighted headword in $(basename "$img")"
  read -r w h x y <<<"$band"
  [ "$h" -lt 45 ] && [ "$w" -gt 30 ] && [ "$w" -lt 400 ] || fail "the highlight ${w}x${h} is not one headword"
  [ "$x" -lt $((TEXT_X + 10)) ] || fail "the highlight starts at x $x, not at the line's start"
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
win=$("$XDRIVER" wait "LUMERAN 2.4" 20) || fail "no window"
shot_until menu "no menu" is_menu >/dev/null
xdotool windowfocus --sync "$win"
sleep 0.5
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
sleep 0.3
xdotool key Return
shot_until lesson "no lesson" is_lesson >/dev/null
# The curtain over the lesson stays closed for 0.6 s and takes about 1.5 s
# to open; the window's focus must not move while its windows are up.
sleep 3
# The window gets the activation back from the curtain windows, as a window
# manager gives it (a pane's selection is drawn only in the active window).
xdotool windowfocus --sync "$win"
sleep 0.3

# A few letters of a word: the headword pane, the nearest headword
# highlighted, the letters in the caption.
xdotool type --delay 150 weath
caption_until "${pad}weath" "the caption does not show the typed letters"
typed=$(shot_until typed "no headword pane with a highlighted headword after typing" is_headword_pane_highlighted)
band=$(check_highlight "$typed")

# Enter: the highlighted headword's entry, enlarged to the pane's size; the
# caption shows the title again.
xdotool key Return
shot_until entry "no enlarged entry after Enter" is_enlarged_entry >/dev/null
caption_until "$title" "the title did not come back with the entry"

# Esc: back to the headword pane, as it was left.
xdotool key Escape
back=$(shot_until back "Esc in the entry did not go back to the headword pane" is_headword_pane_highlighted)
[ "$(box_of "$back" "$HIGHLIGHT")" = "$band" ] || fail "the headword pane came back changed"
# A new word, typed in the pane.
xdotool type --delay 150 rive
caption_until "${pad}rive" "the new word is not in the caption"
typed2=$(shot_until typed2 "no highlight for the new word" is_headword_pane_highlighted)
check_highlight "$typed2" >/dev/null

# Esc clears the word: the caption keeps only its blanks, the list shows
# from its top without a highlight. Esc again closes the pane.
xdotool key Escape
caption_until "$pad" "Esc did not clear the word"
shot_until cleared "the cleared pane still highlights a headword" is_headword_pane_plain >/dev/null
xdotool key Escape
shot_until closed "Esc with no word did not close the headword pane" is_lesson >/dev/null
caption_until "$title" "the title did not come back"

# Esc to the list, Esc to the menu, Esc and Yes: the tutor ends.
xdotool key Escape
shot_until esc-lesson "no list after Esc in the lesson" is_list >/dev/null
xdotool key Escape
shot_until esc-list "no menu after Esc in the list" is_menu >/dev/null
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" 10) || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
echo "PASS"
