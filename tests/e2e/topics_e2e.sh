#!/usr/bin/env bash
# The structure topics and the exercise units, as a learner meets them on the
# sample data (1024 x 768): the third button opens the topic index; Right
# jumps to a heading, Down and Enter open a topic (centred title, red and
# blue runs); Esc closes it; right clicks mark two topics and Esc clears the
# marks; one marked topic and Enter start its exercise, whose caption names
# the topic's first question; the close box ends the run at once. Started
# again, the first unit's button lists four exercises; Down and Enter open
# the second (its questions are 26 to 50); after another start the list's
# caret is back on that line, and Esc returns to the menu.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/topics"
mkdir -p "$SHOTS"

LIST_FRAME="255,255,255" TOPIC_FRAME="255,224,192" HIGHLIGHT='rgb(48,140,198)'
MARKED='rgb(0,0,255)' TITLE='rgb(113,57,57)' RED='rgb(255,0,0)'

# How many pixels of a colour the text area holds.
count_in_text() {
  convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -fill black +opaque "$2" -fill white \
    -opaque "$2" -format '%[fx:int(mean*w*h)]' info:
}
# "width height left top" of the pixels of a colour in the rows y0..y1 of
# the text area, or nothing.
box_in_rows() {
  local g
  g=$(convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fill black +opaque "$4" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 4 ] && echo "$w $h $((TEXT_X + ${x#+})) $(($2 + ${y#+}))"
  return 0
}
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$(pixel "$1" 117 400)" != "$TOPIC_FRAME" ]; }
is_index() { [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ]; }
is_topic() { [ "$(pixel "$1" 117 400)" = "$TOPIC_FRAME" ]; }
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
# Lines shown in the marks' colour (bands of 8 rows or more: the marks over
# some letters stand apart).
marked_lines() { colour_bands "$1" "$MARKED" | awk '$2 - $1 >= 7' | wc -l; }
two_marked() { [ "$(marked_lines "$1")" -eq 2 ]; }
one_marked() { [ "$(marked_lines "$1")" -eq 1 ]; }
no_marks() { [ "$(marked_lines "$1")" -eq 0 ]; }
# The bands "y0 y1" of the index's topic lines (headings, in their colour,
# left out), from the top.
topic_lines() {
  local headings
  headings=$(colour_bands "$1" "$TITLE")
  text_lines "$1" | while read -r y0 y1; do
    local h=0
    while read -r h0 h1; do [ -n "$h0" ] && [ "$h0" -le "$y1" ] && [ "$h1" -ge "$y0" ] && h=1; done <<<"$headings"
    [ "$h" -eq 0 ] && echo "$y0 $y1"
  done
}
has_selected_line() { [ "$(count_in_text "$1" "$HIGHLIGHT")" -gt 1000 ]; }
# The question number in the caption "...    Cau  N" (nothing before one).
caption_question() { "$XDRIVER" name "$win" | sed -n 's/.*Cau *\([0-9][0-9]*\)\]$/\1/p'; }
has_question_caption() { [ -n "$(caption_question)" ]; }
question_until() {
  poll "$E2E_WAIT" has_question_caption || fail "$1 (the caption is $("$XDRIVER" name "$win"))"
  caption_question
}
# The first question of group g: each group before it owns its count of
# questions, one when its count is 0.
first_question_of_group() {
  od -An -v -t d2 -N $((($1 - 1) * 2)) "$DATA/data.Muc" |
    awk '{ for (i = 1; i <= NF; i++) q += ($i > 0 ? $i : 1) } END { print q + 1 }'
}
start() {
  start_tutor "$DATA"
  win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
  shot_until "menu$1" "no menu" is_menu >/dev/null
  xdotool windowfocus --sync "$win"
  wait_menu_ready
}
close_box_ends_the_run() {
  "$XDRIVER" close "$win"
  wait_tutor_exit 10
  [ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box"
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"
start 1

# The third button: the topic index.
xdotool mousemove 374 313 click 1
index=$(shot_until index "no topic index" is_index)
mapfile -t lines < <(text_lines "$index")
[ "${#lines[@]}" -ge 10 ] || fail "the index shows ${#lines[@]} lines"

# Right: to the next heading; Down: its first topic (3, "Thì hiện tại đơn:
# cách dùng"), selected; Enter opens it behind the curtain.
xdotool key Right
sleep 0.3
xdotool key Down
shot_until index-line "no line selected in the index" has_selected_line >/dev/null
xdotool key Return
# The topic's frame shows once the curtain has gone; its click aside is
# done once the screen holds still.
shot_until topic "no topic opened" is_topic >/dev/null
drawn || fail "the topic did not hold still"
topic=$(shot_until topic "the topic did not stay open" is_topic)
mapfile -t tlines < <(text_lines "$topic")
[ "${#tlines[@]}" -ge 8 ] || fail "the topic shows ${#tlines[@]} lines"
read -r y0 y1 <<<"${tlines[0]}"
read -r w h x y <<<"$(box_in_rows "$topic" "$y0" "$y1" "$TITLE")"
[ -n "${w:-}" ] || fail "no title in the heading colour on the first line"
left=$((x - TEXT_X)) right=$((TEXT_X + TEXT_W - x - w))
[ $((left - right)) -lt 40 ] && [ $((right - left)) -lt 40 ] || fail "the title is not centred ($left px left, $right px right)"
[ "$(count_in_text "$topic" "$MARKED")" -gt 300 ] || fail "no blue example lines in the topic"
# Its red words, on this page or the next.
red=$(count_in_text "$topic" "$RED")
answered_by xdotool key Next || fail "Page Down changed nothing in the topic"
drawn || fail "the topic did not hold still after Page Down"
red=$((red + $(count_in_text "$(shot topic-page2)" "$RED")))
[ "$red" -gt 30 ] || fail "no red words in the topic"

# Esc: back to the index.
xdotool key Escape
index=$(shot_until index-again "Esc did not close the topic" is_index)

# Right clicks on the lines of topics 3 and 4 (the first two topics of the
# index) mark them; Esc clears the marks and keeps the index.
mapfile -t lines < <(topic_lines "$index")
read -r a0 a1 <<<"${lines[0]}"
read -r b0 b1 <<<"${lines[1]}"
xdotool mousemove 400 $(((a0 + a1) / 2)) click 3
# The right click marks through a simulated left click at the pointer: the
# pointer stays until the mark shows.
shot_until mark-first "the first right click marked nothing" one_marked >/dev/null
xdotool mousemove 400 $(((b0 + b1) / 2)) click 3
shot_until marks "right clicks did not mark two topics" two_marked >/dev/null
xdotool key Escape
index=$(shot_until marks-cleared "Esc did not clear the marks" no_marks)
is_index "$index" || fail "Esc with marks left the index"

# Topic 3 alone (five questions, asked in their order) and Enter: its
# exercise, the caption naming the first question of its group (12).
mapfile -t lines < <(topic_lines "$index")
read -r a0 a1 <<<"${lines[0]}"
xdotool mousemove 400 $(((a0 + a1) / 2)) click 3
shot_until mark-one "the right click did not mark the topic" one_marked >/dev/null
xdotool key Return
q=$(question_until "no question caption after Enter with a marked topic")
shot exercise >/dev/null
expected=$(first_question_of_group 12)
[ "$q" = "$expected" ] || fail "the topic exercise opened on question $q, not $expected"
close_box_ends_the_run

# Started again: the first unit's button lists four exercises (110
# questions); Down and Enter open the second (questions 26 to 50).
start 2
xdotool mousemove 650 224 click 1
list=$(shot_until unit-list "no exercise list" has_selected_line)
mapfile -t ulines < <(text_lines "$list")
[ "${#ulines[@]}" -eq 4 ] || fail "the unit's list shows ${#ulines[@]} lines, not 4"
xdotool key Down
# The arrow selects its line with simulated keys that follow it: Enter
# waits until they are handled (the list drawn to the end), so that none of
# them reaches the exercise.
drawn || fail "the list did not hold still after Down"
xdotool key Return
q=$(question_until "no question caption after Enter in the unit's list")
shot unit-exercise >/dev/null
[ "$q" -ge 26 ] && [ "$q" -le 50 ] || fail "exercise 2 of unit 1 opened on question $q"
close_box_ends_the_run

# Started again: the list's caret is back on its second line.
start 3
xdotool mousemove 650 224 click 1
list=$(shot_until unit-list-again "no exercise list" has_selected_line)
read -r l0 l1 <<<"${ulines[1]}"
read -r w h x y <<<"$(box_in_rows "$list" "$l0" "$l1" "$HIGHLIGHT")"
[ -n "${w:-}" ] && [ "$w" -gt 100 ] || fail "the second line is not the one selected after a restart"
xdotool key Escape
shot_until menu-again "Esc did not return to the menu" is_menu >/dev/null
"$XDRIVER" close "$win"
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
echo "PASS"
