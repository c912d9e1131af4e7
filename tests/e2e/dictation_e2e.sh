#!/usr/bin/env bash
# The read-aloud and the dictation of lesson 4 ("My Family") on the sample
# data (1024 x 768, silent sound sink, the lessons spoken by espeak-ng in
# real time). In the lesson, the caret in sentence 2 and F9: the highlight
# on sentence 2, then on 3; Left during 3 repeats it; Up goes back to 2;
# Right on to 3; Esc takes highlight and help away, the lesson stays. (The
# read-aloud help is not looked for while the reading runs: F9 parks the
# pointer on the bar, whose own MouseMove takes it down before F9's
# release.) In the list, a right click on the lesson's line: the
# dictation pane with the translation above; the first letter appears and
# the help goes; a wrong letter writes nothing; Right writes the next
# character; Down empties the pane under the next translation; Esc closes
# the translation box, Esc ends: the list, its line selected.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/dictation"
mkdir -p "$SHOTS"

LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192" HIGHLIGHT='rgb(48,140,198)' RED='rgb(255,0,0)'

is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ]; }
is_list() { [ "$(pixel "$1" 500 400)" = "255,255,255" ] && [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ]; }
# The key help in the message bar at the top of the window: a light band
# over the dark background.
has_help() {
  local r g b
  read -r r g b <<<"$(mean_colour "$1" 600x40+212+20)"
  [ "$r" -gt 150 ]
}
no_help() { ! has_help "$1"; }
# "width height left top" of the pixels of a colour, or nothing.
box_of() {
  local g
  g=$(convert "$1" -fill black +opaque "$2" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 4 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
lit() { box_of "$1" "$HIGHLIGHT"; }
reading_stopped() { [ -z "$(lit "$1")" ] && no_help "$1" && is_lesson "$1"; }

# The dictation's boxes inside the red frames: "y0 y1" of each run of rows
# that is not red down the middle column of the frames (the translation
# box above, the typing pane below).
boxes() {
  local w h x y
  read -r w h x y <<<"$(box_of "$1" "$RED")"
  [ -n "${w:-}" ] || return 0
  convert "$1" -crop "1x${h}+$((x + w / 2))+${y}" +repage -depth 8 txt:- |
    awk -v top="$y" -F'[,:() ]+' '/^0,/ {
        row = $2 + top; red = ($3 == 255 && $4 == 0 && $5 == 0)
        if (!red && !inside) { start = row; inside = 1 }
        if (red && inside) { if (row - start > 20) print start + 4, row - 5; inside = 0 }
      }'
}
# Dark pixels (text) in the rows y0..y1 of the frames' width.
ink() {
  local w h x y
  read -r w h x y <<<"$(box_of "$1" "$RED")"
  convert "$1" -crop "$((w - 20))x$(($3 - $2 + 1))+$((x + 10))+$2" +repage -colorspace gray -threshold 45% -negate \
    -format '%[fx:int(mean*w*h)]' info:
}
pane_rows() { boxes "$1" | tail -n 1; }
trans_rows() { boxes "$1" | head -n 1; }
pane_ink() { ink "$1" $(pane_rows "$1"); }
two_boxes() { [ "$(boxes "$1" | wc -l)" -eq 2 ]; }
one_box() { [ "$(boxes "$1" | wc -l)" -eq 1 ]; }
# The caret blinks in the pane: up to 40 pixels of ink come and go with it;
# a letter brings a hundred or more.
pane_empty() { [ "$(pane_ink "$1")" -lt 60 ]; }
pane_ink_above() { [ "$(pane_ink "$2")" -gt $(($1 + 60)) ]; }
# Characters in the typing pane: runs of ink columns 3 pixels wide or more
# (the caret, one pixel wide, is none).
pane_glyphs() {
  local w h x y y0 y1
  read -r w h x y <<<"$(box_of "$1" "$RED")"
  read -r y0 y1 <<<"$(boxes "$1" | tail -n 1)"
  convert "$1" -crop "$((w - 20))x$((y1 - y0 + 1))+$((x + 10))+$y0" +repage -colorspace gray -threshold 45% \
    -negate -scale "$((w - 20))x1!" -depth 8 txt:- |
    awk -F'[,:() ]+' '/^[0-9]/ {
        if ($3 > 0) { if (!inside) { start = $1; inside = 1 } last = $1 }
        else if (inside) { if (last - start >= 2) n++; inside = 0 }
      }
      END { if (inside && last - start >= 2) n++; print n + 0 }'
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA" --tones
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
# The menu: the first button's face over the background.
shot_until menu "no menu" is_menu >/dev/null
xdotool windowfocus --sync "$win"
wait_menu_ready

# ---- the read-aloud ------------------------------------------------------------------------
xdotool key Return
shot_until list "no reading list" is_list >/dev/null
xdotool key --delay 80 Down Down Down
# Each arrow selects its line with simulated keys that follow it: Enter
# waits until they are all handled (the list drawn to the end), so that
# none of them reaches the lesson.
drawn || fail "the list did not hold still after the arrows"
xdotool key Return
shot_until lesson "no lesson 4" is_lesson >/dev/null
# The curtain has gone and its click aside is done once the screen holds
# still.
drawn || fail "the lesson did not hold still"
lesson=$(shot_until lesson "lesson 4 did not stay open" is_lesson)
mapfile -t lines < <(text_lines "$lesson")
[ "${#lines[@]}" -ge 4 ] || fail "the lesson shows ${#lines[@]} lines"
# The caret in sentence 2 ("My name is Lan."): a click on its first word,
# whose entry Esc takes away again.
read -r y0 y1 <<<"${lines[1]}"
xdotool mousemove 215 $(((y0 + y1) / 2)) click 1
has_entry() { [ -n "$(box_of "$1" "$RED")" ]; }
no_entry() { ! has_entry "$1"; }
shot_until entry "no entry after a click on the lesson's first word" has_entry >/dev/null
xdotool key Escape
shot_until entry-closed "Esc did not close the entry" no_entry >/dev/null

# The highlight moves on with each sentence, a second or two apart: xdriver
# follows it and tells each move as it happens, however slowly screenshots
# come on a busy machine.
exec {lit_fd}< <(exec "$XDRIVER" boxes 48,140,198 300)
read -r -t "$E2E_WAIT" -u "$lit_fd" line || line=""
[ "$line" = ready ] || fail "xdriver did not start to follow the highlight"
# What is highlighted before F9 (the word clicked, or nothing) is told
# first.
read -r -t "$E2E_WAIT" -u "$lit_fd" ms before_f9 || fail "xdriver told no highlight"
# The next place "w h x y" of the highlight other than $1 (its going off
# between two sentences is no place).
next_lit() {
  local end ms box
  end=$(($(now_ms) + E2E_WAIT * 1000))
  while [ "$(now_ms)" -lt "$end" ]; do
    read -r -t 1 -u "$lit_fd" ms box || continue
    [ "$box" != none ] && [ "$box" != "$1" ] && { echo "$box"; return 0; }
  done
  return 1
}
xdotool keydown F9
sleep 0.3
xdotool keyup F9
A=$(next_lit "$before_f9") || fail "F9 highlighted nothing"
read -r aw ah ax ay <<<"$A"
[ "$ay" -le "$y1" ] && [ "$((ay + ah))" -ge "$y0" ] || fail "the first highlight ($A) is not on sentence 2's line"
B=$(next_lit "$A") || fail "the highlight did not move on to sentence 3"
# Left during 3: it ends and is read again; without Left sentence 4 would
# follow within 3 s.
xdotool key Left
end=$(($(now_ms) + 3500))
while [ "$(now_ms)" -lt "$end" ]; do
  read -r -t 0.5 -u "$lit_fd" ms box || continue
  [ "$box" = none ] || [ "$box" = "$B" ] || fail "after Left the highlight left sentence 3 ($B) for $box"
done
xdotool key Up
C=$(next_lit "$B") || fail "Up did not go back to sentence 2"
[ "$C" = "$A" ] || fail "Up did not go back to sentence 2 ($A) but to $C"
xdotool key Right
D=$(next_lit "$A") || fail "Right did not go on to sentence 3"
[ "$D" = "$B" ] || fail "Right did not go on to sentence 3 ($B) but to $D"
exec {lit_fd}<&-
xdotool key Escape
shot_until esc-reading "Esc did not end the reading (highlight and help gone, the lesson open)" reading_stopped >/dev/null

# ---- the dictation -------------------------------------------------------------------------
xdotool key Escape
list=$(shot_until list-again "Esc did not leave the lesson" is_list)
mapfile -t rows < <(text_lines "$list")
read -r l0 l1 <<<"${rows[3]}"
xdotool mousemove 300 $(((l0 + l1) / 2)) click 3
dict=$(shot_until dictation "a right click on the lesson's line started no dictation" two_boxes)
has_help "$dict" || fail "no key help when the dictation starts"
[ "$(ink "$dict" $(trans_rows "$dict"))" -gt 100 ] || fail "no translation above the pane"
pane_empty "$dict" || fail "the pane is not empty at the start"
trans1=$(ink "$dict" $(trans_rows "$dict"))

xdotool type m
first=$(shot_until letter "the first letter did not appear" pane_ink_above 0)
no_help "$first" || fail "the key help stayed after the first letter"
m_ink=$(pane_ink "$first")
[ "$(pane_glyphs "$first")" -eq 1 ] || fail "the first letter shows $(pane_glyphs "$first") characters"
# A wrong letter writes nothing; Right writes the next character. The keys
# are handled in their order, so once Right's character shows the letter
# has been handled too: the pane shows two characters, not three.
xdotool type x
xdotool key Right
shot_until right-key "Right wrote no character" pane_ink_above "$m_ink" >/dev/null
drawn || fail "the pane did not hold still after Right"
f=$(shot right-key)
[ "$(pane_glyphs "$f")" -eq 2 ] || fail "a wrong letter changed the pane ($(pane_glyphs "$f") characters after it and Right)"
xdotool key Down
next=$(shot_until down "Down did not empty the pane" pane_empty)
trans2=$(ink "$next" $(trans_rows "$next"))
[ "$trans2" -gt 100 ] && [ "$trans2" -ne "$trans1" ] || fail "Down did not show the next translation ($trans1, $trans2)"
xdotool key Escape
shot_until esc-translation "Esc did not close the translation box alone" one_box >/dev/null
xdotool key Escape
back=$(shot_until esc-end "Esc did not end the dictation" is_list)
[ -z "$(box_of "$back" "$RED")" ] || fail "red frames left after the dictation"
sel=$(convert "$back" -crop "${TEXT_W}x$((l1 - l0 + 1))+${TEXT_X}+${l0}" +repage -fill black +opaque "$HIGHLIGHT" \
  -fill white -opaque "$HIGHLIGHT" -format '%[fx:int(mean*w*h)]' info:)
[ "$sel" -gt 500 ] || fail "the lesson's line is not selected in the list"

"$XDRIVER" close "$win"
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
echo "PASS"
