#!/usr/bin/env bash
# Word order and the learner's word list, as a learner meets them on the
# sample data (1024 x 768). In lesson 19, whose title has six words, F6 shows
# the instruction, the translation and the title's words shuffled, the first
# one blue. Right clicks try the words after the blue beginning one at a
# time: a wrong one leaves the line as it was, the right one turns blue,
# until the whole line is blue; Enter then shows the sentence without a red
# "!", and Esc returns to the lesson. Two words of the lesson are kept (a
# click on each, then Enter). From the menu the word list numbers the
# sample's twelve words and the two new ones; a double click shows a word's
# sentence with the word in red; dragging over line 3's number and word and
# answering Yes deletes that line and renumbers the rest. After Esc, Esc and
# Yes the run ends; "\data.c" holds the thirteen words as whole 24-byte
# records and no temporary file is left; started again, the list shows as it
# was left. Screenshots of every step are kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/wordorder"
mkdir -p "$SHOTS"

LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192" EXERCISE_FRAME="192,255,255"
BLUE='rgb(0,0,255)' RED='rgb(255,0,0)'

is_menu() {
  local edge
  edge=$(pixel "$1" 117 400)
  [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$edge" != "$LIST_FRAME" ] &&
    [ "$edge" != "$LESSON_FRAME" ] && [ "$edge" != "$EXERCISE_FRAME" ]
}
is_list() { [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ]; }
# The reading list shows a line selected (the list's selection colour).
has_selected_line() { [ "$(count_colour "$1" 'rgb(48,140,198)')" -gt 1000 ]; }
# A red box (the pop-up's frame), as "width height left top", or nothing.
red_frame() {
  local g
  g=$(convert "$1" -fill black +opaque "$RED" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
is_exercise() { [ "$(pixel "$1" 117 400)" = "$EXERCISE_FRAME" ]; }
count_colour() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:
}
# How many pixels of a colour the rows y0..y1 of the text area hold.
count_in_rows() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fill black +opaque "$4" -fill white \
    -opaque "$4" -format '%[fx:int(mean*w*h)]' info:
}
# Prints "y0 y1" for each band of rows of the text area holding a colour.
colour_bands() {
  convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -fill black +opaque "$2" -fill white \
    -opaque "$2" -colorspace gray -scale "1x${TEXT_H}!" -depth 8 txt:- |
    awk -v top="$TEXT_Y" -F'[,:() ]+' '/^[0-9]/ {
        y = $2 + top; ink = ($3 > 0)
        if (ink && !inside) { start = y; inside = 1 }
        if (!ink && inside) { print start, y - 1; inside = 0 }
      }
      END { if (inside) print start, top + '"$TEXT_H"' - 1 }'
}
# The right edge (x) of the blue in the rows y0..y1, 0 when none is blue.
blue_right() {
  local g w x
  g=$(convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fill black +opaque "$BLUE" -trim \
    -format '%w %X' info: 2>/dev/null) || { echo 0; return 0; }
  read -r w x <<<"$g"
  if [ "$w" -le 1 ]; then echo 0; else echo $((TEXT_X + ${x#+} + w)); fi
}
# Prints "x0 x1" for each word (runs of ink with gaps under 9 pixels; the
# blanks of the bold font are wider, the caret's thin line left out) of the
# rows y0..y1 of the text area.
words_in_band() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -colorspace gray -threshold 50% \
    -negate -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left; ink = ($3 > 0)
        if (ink) { if (!inside) { start = x; inside = 1 } last = x }
        if (!ink && inside && x - last >= 9) { if (last - start >= 3) print start, last; inside = 0 }
      }
      END { if (inside && last - start >= 3) print start, last }'
}
# The lines of text "y0 y1" (bands of 8 rows or more: the marks below some
# Vietnamese letters stand apart).
text_rows() { text_lines "$1" | awk '$2 - $1 >= 7'; }
# The right edges of the words of the rows y0..y1 (the caret, which may
# blink at a word's left edge, left out).
word_ends() { words_in_band "$@" | awk '{ print $2 }'; }
# The text line "y0 y1" holding row y.
line_at() {
  local y0 y1
  while read -r y0 y1; do
    if [ "$y0" -le "$2" ] && [ "$y1" -ge "$2" ]; then
      echo "$y0 $y1"
      return 0
    fi
  done < <(text_rows "$1")
}
# A rectangle WxH+X+Y of a screenshot, as a file of its own (printed).
crop() {
  CROPS=$((${CROPS:-0} + 1))
  convert "$1" -crop "$2" +repage "$WORK/crop-$CROPS.png"
  echo "$WORK/crop-$CROPS.png"
}
# Whether two pictures of one size differ in at most 40 pixels (a caret).
same_pixels() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "${n%% *}" -le 40 ] 2>/dev/null
}
# Whether two screenshots show the same rectangle WxH+X+Y.
same_area() { same_pixels "$(crop "$1" "$3")" "$(crop "$2" "$3")"; }
line_count() { text_rows "$1" | wc -l; }
has_more_lines() { [ "$(line_count "$1")" -gt "$LINES_BEFORE" ]; }
has_13_lines() { [ "$(line_count "$1")" -eq 13 ]; }
has_context_box() {
  local w h x y
  read -r w h x y <<<"$(red_frame "$1")"
  [ -n "${w:-}" ] && [ "$w" -gt 100 ]
}
no_red_frame() { [ -z "$(red_frame "$1")" ]; }
start() {
  start_tutor "$DATA"
  win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
  shot_until "menu$1" "no menu" is_menu >/dev/null
  xdotool windowfocus --sync "$win"
  wait_menu_ready
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA" --tones
start 1

# Lesson 19 ("The Rainy Season in My Town"): Enter on the first button, 18
# lines down, Enter; the curtain slides away.
xdotool key Return
shot_until list "no reading list" is_list >/dev/null
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
shot_until list-line19 "no line selected in the list" has_selected_line >/dev/null
# Each arrow selects its line with simulated keys that follow it: Enter
# waits until they are all handled (the list drawn to the end), so that
# none of them reaches the lesson.
drawn || fail "the list did not hold still after the arrows"
xdotool key Return
# The lesson's frame shows once the curtain has gone; its click aside is
# done once the screen holds still.
shot_until lesson "no lesson" is_lesson >/dev/null
drawn || fail "the lesson did not hold still"
lesson=$(shot_until lesson "the lesson did not stay open" is_lesson)

# The caret away from the title: a click on a word of the last line (its
# entry shows), Esc (the entry goes, the lesson stays).
mapfile -t llines < <(text_rows "$lesson")
read -r y0 y1 <<<"${llines[$((${#llines[@]} - 1))]}"
xdotool mousemove 300 $(((y0 + y1) / 2)) click 1
has_red_frame() { ! no_red_frame "$1"; }
shot_until lesson-entry "no entry after a click on the last line" has_red_frame >/dev/null
xdotool key Escape
shot_until lesson-caret "Esc did not close the entry" is_lesson >/dev/null

# F6: the exercise over the lesson, from its first sentence, the title. The
# pointer leaves its square, so the key help at the top of the window goes.
xdotool key F6
shot_until exercise "F6 did not open the word-order exercise" is_exercise >/dev/null
xdotool mousemove 500 600
sleep 0.3
xdotool mousemove 500 450
drawn || fail "the exercise did not hold still"
shuffled=$(shot shuffled)
mapfile -t lines < <(text_rows "$shuffled")
[ "${#lines[@]}" -ge 4 ] || fail "the exercise shows ${#lines[@]} lines"
# The instruction, the translation (in its own colour), then the word line
# with its first word blue, and the red <Back> <Next> line.
[ "$(count_in_rows "$shuffled" "${lines[1]%% *}" "${lines[1]##* }" 'rgb(113,57,57)')" -gt 200 ] ||
  fail "the second line is not the translation"
mapfile -t blue < <(colour_bands "$shuffled" "$BLUE")
[ "${#blue[@]}" -eq 1 ] || fail "${#blue[@]} bands of blue, not the one word line"
read -r b0 b1 <<<"${blue[0]}"
read -r ly0 ly1 <<<"$(line_at "$shuffled" $(((b0 + b1) / 2)))"
[ "$ly0" = "${lines[2]%% *}" ] || fail "the blue is not on the third line"
ymid=$(((ly0 + ly1) / 2))
mapfile -t words < <(words_in_band "$shuffled" "$ly0" "$ly1")
[ "${#words[@]}" -eq 6 ] || fail "the word line shows ${#words[@]} words, not 6"
read -r x0 x1 <<<"${words[0]}"
br=$(blue_right "$shuffled" "$ly0" "$ly1")
[ "$br" -ge "$x1" ] && [ "$br" -le $((x1 + 2)) ] || fail "the blue (to $br) is not the first word ($x0-$x1)"
mapfile -t nav < <(colour_bands "$shuffled" "$RED")
[ "${#nav[@]}" -eq 1 ] || fail "no single red <Back> <Next> line"
read -r n0 n1 <<<"${nav[0]}"
nav_red=$(count_in_rows "$shuffled" "$n0" "$n1" "$RED")

# Right clicks on the words after the blue, from the left, one at a time.
# The first try is never right (the line never begins like the sentence).
img="$shuffled" tries=0 wrong=0 moves=0
while :; do
  br=$(blue_right "$img" "$ly0" "$ly1")
  mapfile -t words < <(words_in_band "$img" "$ly0" "$ly1")
  [ "${#words[@]}" -eq 6 ] || fail "the word line shows ${#words[@]} words after $moves moves"
  moved=0 after=0
  for w in "${words[@]}"; do
    read -r x0 x1 <<<"$w"
    [ "$x0" -gt "$br" ] || continue
    after=1
    tries=$((tries + 1))
    [ "$tries" -le 20 ] || fail "more than 20 right clicks"
    xdotool mousemove $(((x0 + x1) / 2)) "$ymid" click 3
    # The carry takes a moment (the simulated left click goes through the
    # queue): the line is looked at once the screen has held still for a
    # second, and once more after that.
    for pause in 1 2; do
      drawn 1000 || fail "the word line did not hold still after a right click"
      now=$(shot current)
      if [ "$(blue_right "$now" "$ly0" "$ly1")" -gt "$br" ]; then
        moved=1
        break
      fi
    done
    if [ "$moved" -eq 1 ]; then
      moves=$((moves + 1))
      [ "$moves" -eq 1 ] && cp "$now" "$SHOTS/half-ordered.png"
      break
    fi
    # A wrong word: the line as it was, its words where they were.
    wrong=$((wrong + 1))
    [ "$(word_ends "$now" "$ly0" "$ly1")" = "$(printf '%s\n' "${words[@]}" | awk '{ print $2 }')" ] ||
      fail "a wrong word changed the line (see current.png)"
  done
  img="$now"
  [ "$after" -eq 1 ] || break
  [ "$moved" -eq 1 ] || fail "none of the words after the blue was taken"
done
[ "$wrong" -ge 1 ] || fail "no wrong word was tried"
# One carry can order the whole line (the second word carried home when the
# rest already stand in order), so one move is enough.
[ "$moves" -ge 1 ] || fail "the line was ordered in $moves moves"
cp "$img" "$SHOTS/solved.png"
read -r x0 x1 <<<"${words[5]}"
[ "$(blue_right "$img" "$ly0" "$ly1")" -ge "$x1" ] || fail "the ordered line is not all blue"
echo "ordered in $moves moves and $wrong wrong tries"

# Enter: the sentence under the line, no red "!" after <Next>.
LINES_BEFORE=${#lines[@]}
xdotool key Return
shot_until answer "Enter did not show the sentence" has_more_lines >/dev/null
drawn || fail "the exercise did not hold still after Enter"
answer=$(shot answer)
[ "$(line_count "$answer")" -eq $((LINES_BEFORE + 1)) ] || fail "after Enter $(line_count "$answer") lines"
[ "$(count_in_rows "$answer" "$n0" "$n1" "$RED")" -eq "$nav_red" ] || fail "a red mark came after <Next>"

# Esc: back to the lesson.
xdotool key Escape
shot_until esc-exercise "Esc did not return to the lesson" is_lesson >/dev/null

# Two words of the lesson's first line kept: "rainy" and "season" (the
# fifth and sixth words of "In my town, the rainy season starts in May"),
# each with a click and Enter.
read -r y0 y1 <<<"${llines[1]}"
mapfile -t lwords < <(words_in_band "$lesson" "$y0" "$y1")
[ "${#lwords[@]}" -ge 7 ] || fail "the lesson's first line shows ${#lwords[@]} words"
for k in 4 5; do
  read -r x0 x1 <<<"${lwords[$k]}"
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 1
  shot_until "kept-entry$k" "no entry after a click on word $((k + 1)) of the first line" has_red_frame >/dev/null
  xdotool key Return
  shot_until "kept$k" "Enter did not close the entry of word $((k + 1))" is_lesson >/dev/null
done
shot kept >/dev/null
xdotool key Escape
shot_until esc-lesson "Esc did not leave the lesson" is_list >/dev/null
xdotool key Escape
shot_until esc-list "Esc did not leave the list" is_menu >/dev/null

# The word list: the twelve sample words and the two new ones, numbered.
xdotool mousemove 374 268 click 1
shot_until list-before "no word list" is_list >/dev/null
fourteen_lines() { is_list "$1" && [ "$(line_count "$1")" -eq 14 ]; }
before=$(shot_until list-before "the word list does not show 14 lines" fourteen_lines)
mapfile -t wl < <(text_rows "$before")
[ "${#wl[@]}" -eq 14 ] || fail "the word list shows ${#wl[@]} lines, not 14"
# The numbers stand left, the words from the second tab stop on.
mapfile -t first < <(words_in_band "$before" ${wl[0]})
[ "${#first[@]}" -eq 2 ] || fail "line 1 shows ${#first[@]} pieces, not a number and a word"
read -r wx0 wx1 <<<"${first[1]}"

# A double click on "rainy" (line 13): its sentence, the word in red.
read -r y0 y1 <<<"${wl[12]}"
xdotool mousemove $((wx0 + 20)) $(((y0 + y1) / 2))
sleep 0.2
xdotool click --repeat 2 --delay 60 1
context=$(shot_until context "no sentence after a double click" has_context_box)
read -r fw fh fx fy <<<"$(red_frame "$context")"
inside=$(convert "$context" -crop "$((fw - 16))x$((fh - 16))+$((fx + 8))+$((fy + 8))" +repage -fuzz 25% -fill black \
  +opaque "$RED" -fill white -opaque "$RED" -format '%[fx:int(mean*w*h)]' info:)
[ "$inside" -gt 40 ] || fail "no red word inside the sentence's box"
read -r r g b <<<"$(mean_colour "$context" "$((fw - 16))x$((fh - 16))+$((fx + 8))+$((fy + 8))")"
[ "$b" -gt $((r + 40)) ] || fail "the sentence's box is not dark blue"
xdotool key shift
shot_until context-gone "a key release did not take the sentence down" no_red_frame >/dev/null

# Dragging over line 3's number and word ("menu"): the question, then Yes.
read -r y0 y1 <<<"${wl[2]}"
ym=$(((y0 + y1) / 2))
xdotool mousemove $((TEXT_X + 8)) "$ym" mousedown 1
sleep 0.1
xdotool mousemove $((wx0 + 10)) "$ym"
sleep 0.1
xdotool mousemove $((wx0 + 40)) "$ym" mouseup 1
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no question after the drag"
sleep 0.3
shot delete-question >/dev/null
xdotool windowfocus --sync "$box" key alt+y
shot_until list-after "the list was not redrawn after Yes" has_13_lines >/dev/null
drawn || fail "the list did not hold still after the delete"
after=$(shot list-after)
# Renumbered: lines 1 to 13 show the numbers 1 to 13 as before, lines 1 and
# 2 keep their words, and line 3 shows the word that was line 4's. (Rows of
# the list, from 0: PITCH pixels apart from the top of line 2's ink.)
PITCH=$(((${wl[12]%% *} - ${wl[1]%% *}) / 11))
row() { echo "$3x${PITCH}+$2+$((${wl[1]%% *} - 6 + ($1 - 1) * PITCH))"; }
for k in 0 1 2 3 12; do
  same_area "$before" "$after" "$(row "$k" "$TEXT_X" $((wx0 - TEXT_X - 10)))" ||
    fail "line $((k + 1)) does not show the number $((k + 1)) after the delete"
done
for k in 0 1; do
  same_area "$before" "$after" "$(row "$k" $((wx0 - 2)) 300)" || fail "line $((k + 1))'s word changed"
done
same_pixels "$(crop "$before" "$(row 3 $((wx0 - 2)) 300)")" "$(crop "$after" "$(row 2 $((wx0 - 2)) 300)")" ||
  fail "line 3 does not show the word of the old line 4"

# Esc, Esc and Yes: the run ends; the file holds the thirteen words.
xdotool key Escape
shot_until esc-wordlist "Esc did not leave the word list" is_menu >/dev/null
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
size=$(stat -c %s "$DATA/data.c")
[ $((size % 24)) -eq 0 ] || fail "data.c has $size bytes, not whole 24-byte records"
stored=$(for ((r = 0; r < size / 24; r++)); do dd if="$DATA/data.c" bs=24 skip=$r count=1 2>/dev/null | head -c 20 | tr -d ' '; echo; done | paste -sd' ')
expected="family I doctor weather headache market umbrella beach breakfast straight library rainy season"
[ "$stored" = "$expected" ] || fail "data.c holds: $stored"
leftovers=$(find "$DATA" -maxdepth 1 -name 'data.c?*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "a temporary file of data.c is left: $(find "$DATA" -maxdepth 1 -name 'data.c?*')"

# Started again in the same folder: the list as it was left.
start 2
xdotool mousemove 374 268 click 1
shot_until list-restart "no word list after the restart" is_list >/dev/null
as_left() { is_list "$1" && same_area "$after" "$1" "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}"; }
shot_until list-restart "the list after the restart differs from the list as it was left" as_left >/dev/null
"$XDRIVER" close "$win"
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box"
echo "PASS"
