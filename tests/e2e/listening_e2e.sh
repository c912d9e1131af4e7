#!/usr/bin/env bash
# Listening, as a learner meets it on the sample data (1024 x 768): the
# listening button lists nine "Unit" lines; the arrows and Enter open the
# shortest lesson, whose sentence plays (through the silent output here)
# while the question already answers clicks. In every item the choices are
# clicked from the top until the transcript shows: a wrong choice greys, the
# right one shows the transcript under "<Back>    <Next>"; then <Next>. After
# the last item the list is back and the caption gives the first-click hits
# out of the lesson's items (the bare title when there are none). Esc returns
# to the menu on the listening button; a unit's button lists its exercises
# and Esc leaves them; Esc and Yes quit, the opened line's caret kept in
# record 10 of "data.Kcu". Screenshots of the list, a question, a greyed
# choice, a transcript and a unit's list are kept.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/listening"
mkdir -p "$SHOTS"

LIST_FRAME="255,255,255" QUESTION_FRAME="255,224,192"
BODY='rgb(0,0,117)' GREY='rgb(128,128,128)' RED='rgb(255,0,0)' HEADING='rgb(113,57,57)'
HIGHLIGHT='rgb(48,140,198)'

# One pass over the text area of a screenshot, kept while the file is
# unchanged: a line "y grey red body ink margin" for each row, the pixels of
# each colour in it, of ink (dark or greyed text) and of ink in its left 106
# pixels (up to the choices' dashes). What the item loop asks of its many screenshots is answered from
# these rows: one convert a screenshot, not one a question.
rows_of() {
  local cache stamp
  cache="$WORK/rows-$(basename "$1")"
  stamp=$(stat -c '%y %s' "$1")
  if [ ! -s "$cache" ] || [ "$(head -n 1 "$cache")" != "$stamp" ]; then
    {
      echo "$stamp"
      # Each picture shrinks to a column of its rows' means, then the five
      # columns stand side by side.
      convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage \
        \( -clone 0 -fill black +opaque "$GREY" -fill white -opaque "$GREY" -scale "1x${TEXT_H}!" \) \
        \( -clone 0 -fill black +opaque "$RED" -fill white -opaque "$RED" -scale "1x${TEXT_H}!" \) \
        \( -clone 0 -fill black +opaque "$BODY" -fill white -opaque "$BODY" -scale "1x${TEXT_H}!" \) \
        \( -clone 0 -colorspace gray -threshold 60% -negate -colorspace sRGB -scale "1x${TEXT_H}!" \) \
        \( -clone 0 -crop "106x${TEXT_H}+0+0" +repage -colorspace gray -threshold 60% -negate -colorspace sRGB \
           -background black -extent "${TEXT_W}x${TEXT_H}" -scale "1x${TEXT_H}!" \) \
        -delete 0 +append -colorspace gray -depth 16 txt:- |
        awk -v top="$TEXT_Y" -v w="$TEXT_W" -F'[,:() ]+' '/^[0-9]/ {
            n[$2, $1] = int($3 * w / 65535 + 0.5); if ($2 + 1 > rows) rows = $2 + 1
          }
          END { for (y = 0; y < rows; y++) print y + top, n[y, 0], n[y, 1], n[y, 2], n[y, 3], n[y, 4] }'
    } >"$cache"
  fi
  tail -n +2 "$cache"
}
# The field of rows_of that counts a colour, none for the colours looked for
# once or twice a run (the heading, the list's highlight).
field_of() {
  case "$1" in
    "$GREY") echo 2 ;; "$RED") echo 3 ;; "$BODY") echo 4 ;;
  esac
}
# Prints "y count" for each row of the text area: the pixels of a colour.
colour_rows() {
  local f
  f=$(field_of "$2")
  if [ -n "$f" ]; then
    rows_of "$1" | awk -v f="$f" '{ print $1, $f }'
  else
    convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -fill black +opaque "$2" -fill white \
      -opaque "$2" -colorspace gray -scale "1x${TEXT_H}!" -depth 16 txt:- |
      awk -v top="$TEXT_Y" -v w="$TEXT_W" -F'[,:() ]+' '/^[0-9]/ { print $2 + top, int($3 * w / 65535 + 0.5) }'
  fi
}
# How many pixels of a colour the rows y0..y1 of the text area hold (the
# whole text area without rows).
count_in_text() {
  local top="${3:-$TEXT_Y}" bottom="${4:-$((TEXT_Y + TEXT_H - 1))}"
  colour_rows "$1" "$2" | awk -v t="$top" -v b="$bottom" '$1 >= t && $1 <= b { s += $2 } END { print s + 0 }'
}
# Prints "y0 y1" for each band of rows whose field f holds more than min
# pixels.
bands() {
  awk -v f="$1" -v min="$2" '{ ink = ($f > min) }
    ink && !inside { start = $1; inside = 1 }
    !ink && inside { print start, $1 - 1; inside = 0 }
    { last = $1 }
    END { if (inside) print start, last }'
}
# Prints "y0 y1" for each band of rows of the text area holding a colour
# (a lone pixel in a row is an anti-aliased edge, not the colour's text).
colour_bands() { colour_rows "$1" "$2" | bands 2 1; }
# Prints "y0 y1" for each line of text, greyed text included (the caret, one
# pixel wide, is none).
ink_lines() { rows_of "$1" | bands 5 1; }
# The leftmost and rightmost x of ink (greyed text included) in the rows
# y0..y1.
ink_span() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -colorspace gray -threshold 60% -negate \
    -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -F'[,:() ]+' '/^[0-9]/ { if ($3 > 0) { if (first == "") first = $1; last = $1 } }
      END { if (first != "") print first + left, last + left }'
}
# "x0 x1" of the pixels of a colour in the rows y0..y1.
colour_span() {
  local g w h x y
  g=$(convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fill black +opaque "$4" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 4 ] && echo "$((TEXT_X + ${x#+})) $((TEXT_X + ${x#+} + w - 1))"
  return 0
}
frame_at() { pixel "$1" 117 400; }
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$(frame_at "$1")" != "$LIST_FRAME" ] &&
  [ "$(frame_at "$1")" != "$QUESTION_FRAME" ]; }
is_list() { [ "$(frame_at "$1")" = "$LIST_FRAME" ] && [ "$(count_in_text "$1" "$HIGHLIGHT")" -gt 1000 ]; }
# The question pane: its red line of Back and Next under the choices.
red_line() { colour_bands "$1" "$RED" | head -n 1; }
is_question() { [ "$(frame_at "$1")" = "$QUESTION_FRAME" ] && [ -n "$(red_line "$1")" ]; }
# The transcript, once revealed: a line of ink below the red line of the
# same screenshot (rows y1 + 3 on): items whose choices take more lines have
# their red line lower.
has_transcript() {
  local r0 r1
  read -r r0 r1 <<<"$(red_line "$1")"
  [ -n "$r1" ] || return 1
  rows_of "$1" | awk -v top=$((r1 + 3)) '$1 >= top { if ($5 > 1) run++; else run = 0; if (run >= 9) found = 1 }
    END { exit !found }'
}
# A question as laid out afresh: nothing greyed yet and no transcript (the
# item before ended with its transcript, and its wrong choices greyed).
is_fresh_question() {
  [ "$(count_in_text "$1" "$GREY")" -lt 20 ] && ! has_transcript "$1" && [ "$(frame_at "$1")" = "$QUESTION_FRAME" ]
}
# What the choices and the sentence show: the rows of the three text colours,
# alike in two screenshots of one screen whatever the caret does.
text_colours() { rows_of "$1" | cut -d' ' -f1-4; }
# The first line of each choice, "y0 y1": the lines between the heading and
# the screenshot's red line with ink left of x 106 (a choice stands after two
# Tabs and "- ", the dash at x 92 to 103; its second line, when it has one,
# starts under its text, at x 113).
choice_lines() {
  local r0 r1 margin
  read -r r0 r1 <<<"$(red_line "$1")"
  margin=$(rows_of "$1" | awk '$6 > 0 { printf "%d ", $1 }')
  ink_lines "$1" | awk -v h1="$HEAD1" -v r0="$r0" -v margin="$margin" '
    BEGIN { n = split(margin, m, " "); for (i = 1; i <= n; i++) inked[m[i]] = 1 }
    # Thin bands are the anti-aliased edges of the lines around them.
    $1 > h1 && $2 < r0 && $2 - $1 >= 9 {
      for (y = $1; y <= $2; y++) if (y in inked) { print $1, $2; next }
    }'
}
caption() { "$XDRIVER" name "$win" | sed 's/^\[ *//; s/\]$//'; }

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
shot_until menu "no menu" is_menu >/dev/null
xdotool windowfocus --sync "$win"
wait_menu_ready
title=$(caption)

# The shortest lesson and its size, from the build report ("per lesson 1:
# 24, 2: 20, ...").
read -r LESSON ITEMS < <(sed -n 's/.*items (per lesson \([^)]*\)).*/\1/p' "$DATA/build-report.txt" | tr ',' '\n' |
  awk -F': *' '{ gsub(/ /, "", $1); if (min == "" || $2 < min) { min = $2; l = $1 } } END { print l, min }')
[ -n "$LESSON" ] && [ "$ITEMS" -ge 20 ] || fail "no lesson of 20 items or more in the build report"
# Its recording's shortest segment (DataS: a record 1 opens each recording,
# the boundaries in milliseconds follow).
SHORTEST=$(od -An -v -t d4 "$DATA/DataS" | tr -s ' ' '\n' | awk -v want="$LESSON" '
    $1 == 1 { n++; last = 1; next }
    n == want && $1 > 1 { d = $1 - last; if (min == "" || d < min) min = d; last = $1 }
    END { print min }')

# The listening button: nine lines "Unit  n", the first selected.
xdotool mousemove 374 357 click 1
list=$(shot_until list "no listening list" is_list)
mapfile -t lines < <(text_lines "$list")
[ "${#lines[@]}" -eq 9 ] || fail "the listening list shows ${#lines[@]} lines, not 9"

# Down to the shortest lesson's line and Enter.
for ((i = 1; i < LESSON; i++)); do
  xdotool key Down
  sleep 0.3
done
# Each arrow selects its line with simulated keys that follow it: Enter
# waits until they are all handled (the list drawn to the end), so that
# none of them reaches the question.
drawn || fail "the list did not hold still after the arrows"
xdotool key Return
shot_until question "no question after Enter" is_question >/dev/null
drawn || fail "the question did not hold still"
question=$(shot question)
[ "$(count_in_text "$question" "$HEADING")" -gt 300 ] || fail "no heading in the question"
# The heading stands on the same rows in every item, the choices' dashes in
# the same column.
read -r HEAD0 HEAD1 <<<"$(colour_bands "$question" "$HEADING" | head -n 1)"
mapfile -t choices < <(choice_lines "$question")
[ "${#choices[@]}" -eq 4 ] || fail "the question shows ${#choices[@]} choices"
read -r y0 y1 <<<"${choices[0]}"
read -r DASH xr <<<"$(ink_span "$question" "$y0" "$y1")"

# What a click on the choice of rows y0..y1 did to the shot $1: "wrong"
# (the choice greyed), "right" (the transcript shows) or nothing yet.
answer_of() {
  if [ "$(count_in_text "$1" "$GREY" "$2" "$3")" -gt 100 ]; then
    echo wrong
  elif has_transcript "$1"; then
    echo right
  fi
}
# Clicks choice k (from 0) of the item on show, 40 pixels right of its dash.
click_at_choice() {
  local c0 c1
  read -r c0 c1 <<<"${choices[$1]}"
  xdotool mousemove $((DASH + 40)) $(((c0 + c1) / 2)) click 1
}
# The greyed pixels of each row of the text area as the screen shows them
# now, with no file and no other colour: a quick look, to time an answer
# closer than a screenshot and its rows can.
grey_now() {
  import -window root miff:- | convert miff:- -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage \
    -fill black +opaque "$GREY" -fill white -opaque "$GREY" -colorspace gray -scale "1x${TEXT_H}!" -depth 16 txt:- |
    awk -v w="$TEXT_W" -F'[,:() ]+' '/^[0-9]/ { printf "%d ", int($3 * w / 65535 + 0.5) }'
}
# Waits until the screen shows greyed text other than grey_now's $1: a click
# on a choice greys it, or, on the right one, the wrong ones.
greyed_other_than() {
  local now
  now=$(grey_now)
  [ "$now" != "$1" ] && [ "$(echo "$now" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s + 0 }')" -gt 100 ]
}
await_grey() { poll "$E2E_WAIT" greyed_other_than "$1" || fail "no choice greyed after a click"; }
# Waits for the answer to a click on choice k (from 0): sets SHOT and
# RESULT. A screen whose text_colours are the third argument is the item
# before, not yet replaced.
answer_shows() {
  SHOT=$(shot "$1")
  [ -n "$2" ] && [ "$(text_colours "$SHOT")" = "$2" ] && return 1
  RESULT=$(answer_of "$SHOT" "$3" "$4")
  [ -n "$RESULT" ]
}
await_answer() {
  local k="$1" name="$2" before="${3:-}" c0 c1
  read -r c0 c1 <<<"${choices[$k]}"
  poll "$E2E_WAIT" answer_shows "$name" "$before" "$c0" "$c1" || fail "$name: a click on choice $((k + 1)) changed nothing"
}
click_choice() {
  click_at_choice "$1"
  await_answer "$@"
}

# Item after item: the choices from the top until the transcript shows.
# After the first item, <Next> and a click on the first choice follow each
# other at once: the new item's sentence starts playing, and the click is
# answered sooner than a click alone takes to show plus the shortest segment
# of the recording, which a wait for the sound would add.
hits=0 preclicked=0
greyed_shot="" transcript_shot=""
for ((item = 1; item <= ITEMS; item++)); do
  if [ "$preclicked" -eq 1 ]; then
    q="$SHOT" clicks=1 k=1
  else
    q=$(shot_until "item-$item" "item $item did not show afresh" is_fresh_question)
    RESULT="" clicks=0 k=0
  fi
  [ -n "$(red_line "$q")" ] || fail "item $item has no red line"
  mapfile -t choices < <(choice_lines "$q")
  [ "${#choices[@]}" -eq 4 ] || fail "item $item shows ${#choices[@]} choices"
  while [ "$RESULT" != right ]; do
    [ "$k" -lt 4 ] || fail "item $item: no choice was the right one"
    if [ -z "${CLICK_MS:-}" ]; then
      # How long a click takes to show here, looked for as on item 2 below.
      grey=$(grey_now)
      t0=$(date +%s%N)
      click_at_choice "$k"
      await_grey "$grey"
      CLICK_MS=$((($(date +%s%N) - t0) / 1000000))
      await_answer "$k" "item-$item-click-$((k + 1))"
    else
      click_choice "$k" "item-$item-click-$((k + 1))"
    fi
    clicks=$((clicks + 1)) k=$((k + 1))
    [ "$RESULT" = wrong ] && [ -z "$greyed_shot" ] && greyed_shot=$(shot greyed-choice)
  done
  [ "$clicks" -eq 1 ] && hits=$((hits + 1))
  [ -z "$transcript_shot" ] && transcript_shot=$(shot transcript)
  # The wrong choices are greyed now, the right one (k - 1) keeps its colour.
  read -r RED0 RED1 <<<"$(red_line "$SHOT")"
  read -r y0 y1 <<<"${choices[$((k - 1))]}"
  end=$((RED0 - 1))
  [ "$k" -lt 4 ] && end=$((${choices[$k]%% *} - 1))
  right=$(count_in_text "$SHOT" "$BODY" "$y0" "$end")
  [ "$right" -gt 200 ] || fail "item $item: the right choice lost its colour"
  [ $(($(count_in_text "$SHOT" "$BODY" "${choices[0]%% *}" $((RED0 - 1))) - right)) -lt 50 ] ||
    fail "item $item: the wrong choices are not greyed"

  # <Next>: the right part of the red line.
  read -r rx0 rx1 <<<"$(colour_span "$SHOT" "$RED0" "$RED1" "$RED")"
  preclicked=0
  before=$(text_colours "$SHOT")
  [ "$item" -eq 1 ] && grey=$(grey_now)
  xdotool mousemove $((rx1 - 30)) $(((RED0 + RED1) / 2)) click 1
  if [ "$item" -eq 1 ]; then
    started=$(date +%s%N)
    click_at_choice 0
    await_grey "$grey"
    elapsed=$((($(date +%s%N) - started) / 1000000))
    await_answer 0 item-2-click-1 "$before"
    echo "the first choice of item 2 answered ${elapsed} ms after <Next> (a click alone: ${CLICK_MS} ms);" \
      "shortest segment ${SHORTEST} ms"
    [ "$elapsed" -lt $((CLICK_MS + SHORTEST)) ] ||
      fail "the click was answered only after ${elapsed} ms: something waits on the sound"
    preclicked=1
  fi
done
[ -n "$greyed_shot" ] || echo "every item was answered at the first click: no greyed choice to keep"

# After the last item: the list again, the score in the caption.
shot_until list-after "the list did not come back after the last item" is_list >/dev/null
got=""
score_caption() {
  got=$(caption)
  [ "$hits" -eq 0 ] && [ "$got" = "$title" ] && return 0
  [ "$got" = "Ban da lam dung  $hits/$ITEMS = $((hits * 100 / ITEMS))%" ]
}
poll "$E2E_WAIT" score_caption || true  # the checks below tell what the caption shows
if [ "$hits" -eq 0 ]; then
  [ "$got" = "$title" ] || fail "no first-click hit, yet the caption is \"$got\""
else
  [ "$got" = "Ban da lam dung  $hits/$ITEMS = $((hits * 100 / ITEMS))%" ] ||
    fail "$hits first-click hits of $ITEMS, the caption is \"$got\""
fi
echo "lesson $LESSON: $ITEMS items, $hits answered at the first click; caption \"$got\""

# Esc: the menu, the listening button focused: its dotted focus rectangle,
# and no other button's. The rectangle's left side is the one dark thing at
# the left ends of the buttons, whichever face set the start drew at random
# (orange, or rainbow bands that differ from row to row) and whatever
# picture the hover animation left on a button. focus_marks prints "L y" or
# "R y" for each row of dark pixels at the left end of a button of the left
# or right column.
focus_marks() {
  convert "$1" \( -clone 0 -crop 12x420+238+200 \) \( -clone 0 -crop 12x420+514+200 \) -delete 0 +repage +append \
    -colorspace gray -threshold 25% -negate -scale '2x420!' -depth 8 txt:- |
    awk -F'[,:() ]+' '/^[0-9]/ && $3 > 0 { print ($1 == 0 ? "L" : "R"), $2 + 200 }'
}
focused() {
  local x y
  read -r x y < <(menu_button_xy 4)
  focus_marks "$1" | awk -v y="$y" '$1 == "L" && $2 >= y - 16 && $2 <= y + 16 { on++; next } { off++ }
    END { exit !(on >= 5 && off == 0) }'
}
# The pointer leaves <Next> for the background first: on the menu, a move
# over a button hands that button the focus, as it would a learner's.
xdotool mousemove 60 700
drawn || fail "the list did not hold still after the pointer left it"
xdotool key Escape
menu=$(shot_until menu-again "Esc did not leave the list" is_menu)
shot_until menu-focus "the listening button did not take the focus" focused >/dev/null

# The first unit's button lists its exercises ("Bài Tập  n"); Esc leaves.
xdotool mousemove 650 224 click 1
units=$(shot_until unit-list "no exercise list" is_list)
mapfile -t ulines < <(text_lines "$units")
[ "${#ulines[@]}" -ge 1 ] || fail "the unit's list is empty"
xdotool key Escape
shot_until menu-after-units "Esc did not leave the unit's list" is_menu >/dev/null

# Esc on the focused button and Yes: the tutor quits, the listening list's
# caret on the line opened.
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
caret=$(record32 "$DATA/data.Kcu" 10)
[ $((caret / 9 + 1)) -eq "$LESSON" ] || fail "record 10 holds $caret, not a caret on line $LESSON"
echo "PASS"
