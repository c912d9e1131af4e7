#!/usr/bin/env bash
# Unit exercises answered as a learner would, on the sample data (1024 x
# 768). First unit 3's first exercise, whose questions are fill-ins and one
# word-order question, answered right throughout: the fill-ins typed and
# graded with Enter, the word-order question's words carried into order by
# right clicks until its line is all blue, its answer shown with Enter and
# left with <Next>; past the last question the caption shows "25/25 = 100%"
# and the list its line; Esc shows the menu with all eighteen buttons. Then
# unit 5's button opens its list (its lines on show) and Enter its first
# exercise. Each
# question's number comes from the window caption, its kind and answers from
# the builder's dump of the built store. The first run answers a fill-in
# (typed, Enter), a multiple-choice question (a click on an option's label)
# and a find-the-error question (a click inside a part) right at the first
# try and one of each wrong, looking at the colours; a right click on an
# option and on a graded blank shows the hint box in its red frame; <Back>
# right after <Next> shows the question afresh; Esc leaves with the score in
# the caption. The second run, opened again from the list (the score from
# 0), answers the fill-ins right and passes the other questions with <Next>
# past the last: the caption shows the new score and the list has the
# focus.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/exercises"
mkdir -p "$SHOTS"

BLUE='rgb(0,0,255)' RED='rgb(255,0,0)' GREY='rgb(128,128,128)' BAND_GAP=8
NAV_X=()
BLANK_HINT_BACK='rgb(212,208,200)' GENERAL_HINT_BACK='rgb(0,0,117)'
HIGHLIGHT='rgb(48,140,198)'

# ---- the screen ---------------------------------------------------------------

# How many pixels of a colour a rectangle WxH+X+Y (the text area by default)
# holds.
count_colour() {
  local area="${3:-${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}}"
  convert "$1" -crop "$area" +repage -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# "y0 y1" for each band of rows of the text area holding a colour.
colour_bands() {
  convert "$1" -crop "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}" +repage -fuzz 12% -fill black +opaque "$2" \
    -fill white -opaque "$2" -colorspace gray -scale "1x${TEXT_H}!" -depth 8 txt:- |
    awk -v top="$TEXT_Y" -F'[,:() ]+' '/^[0-9]/ {
        y = $2 + top; ink = ($3 > 0)
        if (ink && !inside) { start = y; inside = 1 }
        if (!ink && inside) { print start, y - 1; inside = 0 }
      }
      END { if (inside) print start, top + '"$TEXT_H"' - 1 }'
}
# "x0 x1" for each run of columns holding a colour in the rows y0..y1 of
# the text area; gaps narrower than BAND_GAP pixels (between letters) are
# bridged.
colour_runs() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fuzz 12% -fill black +opaque "$4" \
    -fill white -opaque "$4" -colorspace gray -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -v gap="$BAND_GAP" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left
        if ($3 > 0) { if (!inside) { start = x; inside = 1 } last = x }
        else if (inside && x - last > gap) { print start, last; inside = 0 }
      }
      END { if (inside) print start, last }'
}
# The band of the closing "<Back>    <Next>" line: the lowest red band.
nav_band() { colour_bands "$1" "$RED" | tail -n 1; }
# Clicks "<Back>" (1) or "<Next>" (2). The pointer first leaves what it
# stands on (a part chosen in the find-the-error pane loses its bold, which
# may reflow the text), then the line is found on a fresh screenshot. The
# line is centred, so the words stand at the same columns in every question.
click_nav() {
  local f y0 y1 runs
  xdotool mousemove 500 620
  drawn || fail "the question did not hold still after the pointer left it"
  f=$(shot "$1")
  read -r y0 y1 <<<"$(nav_band "$f")"
  [ -n "${y0:-}" ] || fail "no <Back>    <Next> line on $f"
  if [ -z "${NAV_X[0]:-}" ]; then
    mapfile -t runs < <(colour_runs "$f" "$y0" "$y1" "$RED")
    [ "${#runs[@]}" -eq 2 ] || fail "the closing line shows ${#runs[@]} red words, not 2, on $f"
    for i in 0 1; do
      read -r x0 x1 <<<"${runs[$i]}"
      NAV_X[$i]=$(((x0 + x1) / 2))
    done
  fi
  xdotool mousemove "${NAV_X[$(($2 - 1))]}" $(((y0 + y1) / 2)) click 1
}
# The rows of the question above its closing line: "y0 y1".
question_rows() {
  local n0 n1
  read -r n0 n1 <<<"$(nav_band "$1")"
  echo "$TEXT_Y" $((n0 - 1))
}
# Blue (or another colour's) pixels of the question's rows.
count_in_question() {
  local y0 y1
  read -r y0 y1 <<<"$(question_rows "$1")"
  count_colour "$1" "$2" "${TEXT_W}x$((y1 - y0 + 1))+${TEXT_X}+${y0}"
}
# "x0 x1 y0 y1" of each run of a colour in the question's rows, in reading
# order. An underline a few rows below its letters belongs to their line.
runs_in_question() {
  local q0 q1 b0 b1
  read -r q0 q1 <<<"$(question_rows "$1")"
  while read -r b0 b1; do
    [ -n "$b0" ] && [ "$b1" -lt "$q1" ] || continue
    colour_runs "$1" "$b0" "$b1" "$2" | while read -r x0 x1; do echo "$x0 $x1 $b0 $b1"; done
  done < <(colour_bands "$1" "$2" | awk '
    { if (NR > 1 && $1 - last <= 4) { last = $2 } else { if (NR > 1) print first, last; first = $1; last = $2 } }
    END { if (NR) print first, last }')
}
# The hint box in its red frame: a red border around a box of the blank
# hints' or the general hint's background.
hint_box_shown() {
  local red back
  red=$(count_colour "$1" "$RED" "1024x745+0+0")
  back=$(($(count_colour "$1" "$BLANK_HINT_BACK" "1024x745+0+0") + $(count_colour "$1" "$GENERAL_HINT_BACK" "1024x745+0+0")))
  [ "$red" -gt 4000 ] && [ "$back" -gt 20000 ]
}
hint_box_gone() { [ "$(count_colour "$1" "$RED" "1024x745+0+0")" -lt 4000 ]; }
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ]; }
# How many of the eighteen menu buttons show: across the middle of a face
# its black caption, at its left end no white of a pane or backdrop laid
# over it (the background alone shows neither).
buttons_on_show() {
  local b x y n=0 dark edge
  for ((b = 1; b <= 18; b++)); do
    read -r x y < <(menu_button_xy "$b")
    dark=$(convert "$1" -crop "250x1+$((x - 125))+$y" +repage -format '%[fx:int(255*minima.r)]' info:)
    edge=$(convert "$1" -format "%[fx:int(255*(p{$((x - 128)),$y}.r+p{$((x - 128)),$y}.g+p{$((x - 128)),$y}.b))]" info:)
    [ "$dark" -lt 60 ] && [ "$edge" -lt 720 ] && n=$((n + 1))
  done
  echo "$n"
}
has_selected_line() { [ "$(count_colour "$1" "$HIGHLIGHT")" -gt 1000 ]; }

# ---- the caption and the store -------------------------------------------------------

caption() { "$XDRIVER" name "$win"; }
# The question number in the caption "...    Cau  N" (nothing before one).
caption_question() { caption | sed -n 's/.*Cau *\([0-9][0-9]*\)\]$/\1/p'; }
# Waits up to 6 s for the caption to read $1 (without its brackets and
# leading blanks); fails saying "$2 the caption reads ..." otherwise.
caption_is() { [ "$(caption | sed 's/^\[ *//; s/\]$//')" = "$1" ]; }
wait_caption() {
  poll "$E2E_WAIT" caption_is "$1" || fail "$2 the caption reads $(caption), not \"$1\""
}
# Waits for a question caption other than $1 and prints its number once the
# question is drawn to the end (keys typed then reach it).
question_other_than() { NEXT_Q=$(caption_question); [ -n "$NEXT_Q" ] && [ "$NEXT_Q" != "${1:-}" ]; }
next_question() {
  poll "$E2E_WAIT" question_other_than "${1:-}" || fail "no new question in the caption (it reads $(caption))"
  drawn || fail "question $NEXT_Q did not hold still"
  echo "$NEXT_Q"
}
# The k-th question (from 1) of the dumped unit in $UNIT (unit 5 unless
# set): its kind, then its body.
question_of() {
  awk -v k="$1" '/^@@ Q /{ n++; on = (n == k); if (on) print $3; next } /^@@ /{ on = 0 } on' "${UNIT:-$UNIT5}"
}
# Of a fill-in: "offset answer" for each blank, the offset of its "*" in
# the question text (a line end counting one) and its first alternative.
# The sample's fill-in texts are plain ASCII, so bytes are characters.
blanks_of() {
  question_of "$1" | tail -n +2 | grep -v '^|' | awk '
    { t = t (NR > 1 ? "\r" : "") $0 }
    END {
      for (i = 1; i <= length(t); i++) {
        if (substr(t, i, 1) != "*") continue
        a = ""; j = i + 1
        while (j <= length(t) && substr(t, j, 1) != "_") { a = a substr(t, j, 1); j++ }
        while (j <= length(t) && substr(t, j, 1) == "_") j++
        split(a, alt, "\\"); print i - 1, alt[1]
        i = j - 1
      }
    }'
}
# Of a multiple-choice or find-the-error question: its answer letter as 1 to 4.
answer_of() {
  local letter
  letter=$(question_of "$1" | grep '^+[A-D]$' | tail -n 1 | cut -c2)
  [ -n "$letter" ] || fail "question $1 of unit 5 has no answer line"
  echo $(($(printf '%d' "'$letter") - 64))
}

# ---- answering ---------------------------------------------------------------

# Types the blanks of fill-in k: right, or with "z" in the first blank.
type_fill_in() {
  local k="$1" how="$2" caret=-1 offset answer n=0
  while read -r offset answer; do
    n=$((n + 1))
    [ "$how" = wrong ] && [ "$n" -eq 1 ] && answer=z
    # The caret starts where typing begins in the first blank, after its
    # first underscore; Right moves it over the text between the blanks.
    if [ "$caret" -ge 0 ]; then
      local moves=$((offset + 1 - caret))
      [ "$moves" -gt 0 ] && xdotool key --delay 15 --repeat "$moves" Right
    fi
    [ -n "$answer" ] && xdotool type --delay 25 "$answer"
    caret=$((offset + 1 + ${#answer}))
  done < <(blanks_of "$k")
  [ "$n" -gt 0 ] || fail "fill-in $k of unit 5 has no blank"
}
# The four options of a multiple-choice question on screen, "y0 y1 l1": the
# rows of their blue labels and texts (an option that wraps joins its
# lines; an empty line stands between options) and the last row of their
# first line.
option_bands() {
  mapfile -t OPTIONS < <(colour_bands "$1" "$BLUE" | awk '
    { if (NR > 1 && $1 - last <= 12) { last = $2 } else { if (NR > 1) print first, last, line1; first = $1; last = $2; line1 = $2 } }
    END { if (NR) print first, last, line1 }')
  [ "${#OPTIONS[@]}" -eq 4 ] || fail "the question shows ${#OPTIONS[@]} blue options, not 4 ($1)"
}
# Clicks the label of option n (button 1 or 3) on the screenshot $1.
click_label() {
  local y0 y1 l1 x0 x1
  read -r y0 y1 l1 <<<"${OPTIONS[$(($2 - 1))]}"
  read -r x0 x1 <<<"$(colour_runs "$1" "$y0" "$l1" "$BLUE" | head -n 1)"
  xdotool mousemove $((x0 + 4)) $(((y0 + l1) / 2)) click "${3:-1}"
}
# Options greyed (an empty line stands between two options).
grey_options() {
  colour_bands "$1" "$GREY" | awk '{ if (NR == 1 || $1 - last > 12) n++; last = $2 } END { print n + 0 }'
}
some_greyed() { [ "$(grey_options "$1")" -ge 1 ]; }
none_greyed() { [ "$(grey_options "$1")" -eq 0 ]; }
three_greyed() { [ "$(grey_options "$1")" -eq 3 ]; }
# The four marked parts of a find-the-error question on screen, in reading
# order: "x0 x1 y0 y1". A part broken over two lines is joined again.
find_parts() {
  mapfile -t PARTS < <(runs_in_question "$1" "$BLUE")
  local i
  while [ "${#PARTS[@]}" -gt 4 ]; do
    local joined=0
    for ((i = 0; i + 1 < ${#PARTS[@]}; i++)); do
      read -r a0 a1 ay0 ay1 <<<"${PARTS[$i]}"
      read -r b0 b1 by0 by1 <<<"${PARTS[$((i + 1))]}"
      if [ "$by0" -gt "$ay1" ] && [ "$a1" -gt $((TEXT_X + TEXT_W - 120)) ] && [ "$b0" -lt $((TEXT_X + 40)) ]; then
        PARTS=("${PARTS[@]:0:$i}" "$a0 $a1 $ay0 $ay1" "${PARTS[@]:$((i + 2))}")
        joined=1
        break
      fi
    done
    [ "$joined" -eq 1 ] || break
  done
  [ "${#PARTS[@]}" -eq 4 ] || fail "the sentence shows ${#PARTS[@]} blue parts, not 4 ($1)"
}
click_part() {
  local x0 x1 y0 y1
  read -r x0 x1 y0 y1 <<<"${PARTS[$(($1 - 1))]}"
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click "${2:-1}"
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"
"$MKDATA" dump "$DATA" --out "$WORK/dump" >/dev/null || fail "the store did not dump"
UNIT5="$WORK/dump/questions/unit5.txt"
# Unit 5's questions follow the plain counts of units 1 to 4.
BASE=$(od -An -v -t d2 -N 8 "$DATA/data.Muc" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s }')

start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
shot_until menu "no menu" is_menu >/dev/null
xdotool windowfocus --sync "$win"
wait_menu_ready

# Unit 5's button (the fifth of the second column) and Enter.
open_exercise() {
  local f
  click_menu_button 14
  f=$(shot_until "list$1" "no exercise list of unit 5" has_selected_line)
  # Its two lines, "Bai Tap 1" and "Bai Tap 2", on show.
  [ "$(text_lines "$f" | wc -l)" -eq 2 ] || fail "unit 5's list shows $(text_lines "$f" | wc -l) lines, not 2 ($f)"
  xdotool key Return
  next_question ""
}

# ---- unit 3's first exercise answered right throughout, to full marks ------------------

# The answer of a word-order question, shown under its closing line.
more_lines() { [ "$(text_lines "$1" | wc -l)" -gt "$lines_before" ]; }
# The text lines "y0 y1" of the word line of the word-order question on show:
# those between its translation (a line of text in its own colour, where a
# fill-in has only the thin lines of its blanks) and its closing line.
word_line_rows() {
  local t0 t1 n0 n1
  read -r t0 t1 <<<"$(colour_bands "$1" 'rgb(113,57,57)' | awk '$2 - $1 >= 7' | tail -n 1)"
  read -r n0 n1 <<<"$(nav_band "$1")"
  [ -n "${t1:-}" ] && [ -n "${n0:-}" ] || return 0
  text_lines "$1" | awk -v a="$t1" -v b="$n0" '$1 > a && $2 < b'
}
# "x0 x1 blue" of each word in the rows y0..y1 of the text area: runs of ink
# whose gaps (a blank of the pane's bold font) reach 9 pixels, the caret's
# thin line no word; blue 1 for a word drawn blue (the correct beginning).
# Two column profiles of the rows, one pass of awk over both.
row_words() {
  local area="${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2"
  {
    convert "$1" -crop "$area" +repage -colorspace gray -threshold 50% -negate -scale "${TEXT_W}x1!" -depth 8 txt:-
    echo BLUE
    convert "$1" -crop "$area" +repage -fuzz 12% -fill black +opaque "$BLUE" -fill white -opaque "$BLUE" \
      -colorspace gray -scale "${TEXT_W}x1!" -depth 8 txt:-
  } | awk -v left="$TEXT_X" -F'[,:() ]+' '
      /^BLUE/ { blue = 1; next }
      /^[0-9]/ { if (blue) b[$1] = ($3 > 0); else ink[$1] = ($3 > 0); n = $1 + 1 }
      END {
        for (x = 0; x <= n; x++) {
          if (ink[x]) { if (!inside) { start = x; inside = 1; hasblue = 0 } last = x; if (b[x]) hasblue = 1 }
          else if (inside && (x - last >= 9 || x == n)) {
            if (last - start >= 3) print start + left, last + left, hasblue
            inside = 0
          }
        }
      }'
}
# Blue pixels (the correct beginning) in the rows y0..y1 of the text area.
blue_in_rows() { count_colour "$1" "$BLUE" "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2"; }
has_word_line() {
  local rows
  rows=$(word_line_rows "$1")
  [ -n "$rows" ] && [ "$(blue_in_rows "$1" "$(echo "$rows" | head -n 1 | cut -d' ' -f1)" \
    "$(echo "$rows" | tail -n 1 | cut -d' ' -f2)")" -gt 20 ]
}
# Solves word-order question k on show. Its sentence's words (as the line
# keeps them: letters, digits and apostrophes) come from the dump; the blue
# words on screen tell how many are in place, so the next one is known, and
# of the words not yet blue the one whose width best fits its letters (at
# the blue words' width per letter) is right-clicked first. A wrong word
# leaves the line as it was: after a few looks at an unchanged line the
# next-best is tried (a carry seen late costs only a click that the line
# refuses). Once the line is all blue, Enter shows the answer under it and
# <Next> goes on.
solve_word_order() {
  local k="$1" f w r x0 x1 y0 y1 b tries=0 carried placed next expected y_top y_bottom before end
  local -a answer rows words blue rest
  read -r -a answer <<<"$(question_of "$k" | sed -n 2p | tr -cd "a-zA-Z0-9' \n")"
  [ "${#answer[@]}" -ge 2 ] || fail "word-order question $q has no sentence in the dump"
  f=$(shot_until unit3-word-order "word-order question $q shows no word line" has_word_line)
  # The blue is counted from the line's top down to its closing line: the
  # line may wrap anew as its words move, and the closing line then moves
  # with it, but it is red.
  mapfile -t rows < <(word_line_rows "$f")
  y_top=${rows[0]%% *}
  read -r y_bottom b <<<"$(nav_band "$f")"
  y_bottom=$((y_bottom - 1))
  while :; do
    mapfile -t rows < <(word_line_rows "$f")
    words=()
    for r in "${rows[@]}"; do
      while read -r x0 x1 b; do words+=("$x0 $x1 $r $b"); done < <(row_words "$f" $r)
    done
    [ "${#words[@]}" -eq "${#answer[@]}" ] || fail "the word line shows ${#words[@]} words, not ${#answer[@]} ($f)"
    mapfile -t blue < <(printf '%s\n' "${words[@]}" | awk '$5 == 1')
    placed=${#blue[@]}
    [ "$placed" -lt "${#answer[@]}" ] || break
    next=${answer[$placed]}
    # The blue words' width per letter, and the width the next word needs.
    expected=$(printf '%s\n' "${blue[@]}" | awk -v letters="$(printf '%s' "${answer[@]:0:$placed}" | wc -c)" \
      -v n="${#next}" '{ w += $2 - $1 + 1 } END { print int(w / letters * n) }')
    mapfile -t rest < <(printf '%s\n' "${words[@]}" | awk -v e="$expected" '$5 == 0 {
        d = $2 - $1 + 1 - e; if (d < 0) d = -d; print d, $1, $2, $3, $4 }' | sort -n -k1,1 | cut -d' ' -f2-)
    before=$(blue_in_rows "$f" "$y_top" "$y_bottom")
    carried=0
    for w in "${rest[@]}"; do
      read -r x0 x1 y0 y1 <<<"$w"
      tries=$((tries + 1))
      [ "$tries" -le 60 ] || fail "word-order question $q is not solved after 60 right clicks ($f)"
      xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 3
      end=$((SECONDS + 3))
      while :; do
        f=$(shot unit3-word-order-carry)
        if [ "$(blue_in_rows "$f" "$y_top" "$y_bottom")" -gt "$before" ]; then
          carried=1
          break
        fi
        [ "$SECONDS" -lt "$end" ] || break
      done
      [ "$carried" -eq 1 ] && break
    done
  done
  echo "word-order question $q solved with $tries right clicks"
  lines_before=$(text_lines "$f" | wc -l)
  xdotool key Return
  shot_until unit3-word-order-answer "Enter showed no answer of word-order question $q" more_lines >/dev/null
  click_nav unit3-word-order-next 2
}

UNIT="$WORK/dump/questions/unit3.txt"
BASE3=$(od -An -v -t d2 -N 4 "$DATA/data.Muc" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s }')
click_menu_button 12
shot_until unit3-list "no exercise list of unit 3" has_selected_line >/dev/null
xdotool key Return
q=$(next_question "")
word_order=0
for ((n = 1; n <= 25; n++)); do
  k=$((q - BASE3))
  [ "$k" -ge 1 ] && [ "$k" -le 25 ] || fail "question $q is not one of exercise 1 of unit 3"
  kind=$(question_of "$k" | head -n 1)
  case "$kind" in
    3)
      solve_word_order "$k"
      word_order=1
      ;;
    4 | 5)
      type_fill_in "$k" right
      xdotool key Return Return  # graded, then the next question
      ;;
    *) fail "question $k of unit 3's first exercise is of kind $kind" ;;
  esac
  [ "$n" -lt 25 ] && q=$(next_question "$q")
done
[ "$word_order" -eq 1 ] || fail "unit 3's first exercise showed no word-order question"
wait_caption "Ban da lam dung  25/25 = 100%" "after unit 3's exercise answered right throughout"
shot_until unit3-score "unit 3's list shows no selected line after its exercise" has_selected_line >/dev/null
back_to_menu 3
f=$(shot unit3-menu)
[ "$(buttons_on_show "$f")" -eq 18 ] || fail "after unit 3's exercise $(buttons_on_show "$f") of 18 menu buttons show ($f)"
unset UNIT

# ---- first run: right and wrong answers of each kind, hints, <Back>, Esc -----------

q=$(open_exercise 1)
declare -A done_=()
right=0 seen=0 back_checked=0
while :; do
  seen=$((seen + 1))
  [ "$seen" -le 25 ] || fail "the exercise showed more than 25 questions"
  k=$((q - BASE))
  [ "$k" -ge 1 ] && [ "$k" -le 25 ] || fail "question $q is not one of exercise 1 of unit 5 ($((BASE + 1)) to $((BASE + 25)))"
  kind=$(question_of "$k" | head -n 1)
  case "$kind" in
    4 | 5)
      how=right
      [ -n "${done_[fill_right]:-}" ] && [ -z "${done_[fill_wrong]:-}" ] && how=wrong
      before=$(shot "fill-in-$how-before")
      [ "$(count_in_question "$before" "$BLUE")" -eq 0 ] || fail "a fill-in shows blue before it is graded"
      type_fill_in "$k" "$how"
      xdotool key Return
      graded() { [ $(($(count_in_question "$1" "$BLUE") + $(count_in_question "$1" "$RED"))) -gt 20 ]; }
      shot_until "fill-in-$how-after" "fill-in $k shows no grading after Enter" graded >/dev/null
      drawn || fail "fill-in $k did not hold still after its grading"
      after=$(shot "fill-in-$how-after")
      blue=$(count_in_question "$after" "$BLUE") red=$(count_in_question "$after" "$RED")
      if [ "$how" = right ]; then
        [ "$blue" -gt 20 ] && [ "$red" -eq 0 ] || fail "fill-in $k typed right shows $blue blue and $red red pixels"
        right=$((right + 1))
        if [ -z "${done_[fill_right]:-}" ]; then
          # A right click on the graded blank: its hint in the framed box.
          read -r x0 x1 y0 y1 <<<"$(runs_in_question "$after" "$BLUE" | head -n 1)"
          xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 3
          shot_until fill-in-hint "a right click on a graded blank shows no hint box" hint_box_shown >/dev/null
          xdotool key Escape
          shot_until fill-in-hint-closed "Esc did not close the hint box" hint_box_gone >/dev/null
          # On the text beside that blank: the general hint, light on dark
          # blue.
          fixed=$((x0 - 14))
          [ "$fixed" -lt $((TEXT_X + 25)) ] && fixed=$((x1 + 12))
          xdotool mousemove "$fixed" $(((y0 + y1) / 2)) click 3
          general=$(shot_until fill-in-general-hint "a right click on the sentence shows no hint box" hint_box_shown)
          [ "$(count_colour "$general" "$GENERAL_HINT_BACK" "1024x745+0+0")" -gt 20000 ] ||
            fail "the general hint is not shown on its dark blue"
          xdotool key Escape
          shot_until fill-in-general-hint-closed "Esc did not close the general hint" hint_box_gone >/dev/null
        fi
      else
        [ "$red" -gt 20 ] || fail "fill-in $k typed wrong shows no red blank"
      fi
      done_[fill_$how]=1
      xdotool key Return  # on to the next question
      ;;
    1)
      n=$(answer_of "$k")
      before=$(shot "choice-before")
      option_bands "$before"
      if [ "$back_checked" -eq 0 ] && [ "$seen" -gt 1 ]; then
        # A wrong option greyed, then <Back> right after <Next>: the same
        # question afresh.
        click_label "$before" $((n % 4 + 1))
        greyed=$(shot_until choice-back-greyed "a wrong option is not greyed" some_greyed)
        [ "$(grey_options "$greyed")" -eq 1 ] || fail "a wrong option is not greyed"
        click_nav choice-back 1
        again=$(shot_until choice-back-afresh "<Back> after <Next> did not show the question afresh" none_greyed)
        [ "$(caption_question)" = "$q" ] || fail "<Back> after <Next> showed question $(caption_question), not $q"
        [ "$(grey_options "$again")" -eq 0 ] || fail "<Back> after <Next> did not show the question afresh"
        back_checked=1
        # Answered wrong before <Back>: no point for this question now.
        answered_before=1
        before="$again"
      fi
      how=right
      [ -n "${done_[choice_right]:-}" ] && [ -z "${done_[choice_wrong]:-}" ] && how=wrong
      if [ -z "${done_[choice_hint]:-}" ]; then
        click_label "$before" 2 3
        shot_until choice-hint "a right click on an option shows no hint box" hint_box_shown >/dev/null
        xdotool key Escape
        shot_until choice-hint-closed "Esc did not close the hint box" hint_box_gone >/dev/null
        done_[choice_hint]=1
      fi
      if [ "$how" = wrong ]; then
        click_label "$before" $((n % 4 + 1))
        wrong=$(shot_until choice-wrong "the wrong option is not greyed" some_greyed)
        [ "$(grey_options "$wrong")" -eq 1 ] || fail "the wrong option is not greyed"
      fi
      click_label "$before" "$n"
      after=$(shot_until "choice-$how-after" "the right option does not grey the three others" three_greyed)
      [ "$how" = right ] && [ -z "${answered_before:-}" ] && right=$((right + 1))
      answered_before=
      done_[choice_$how]=1
      click_nav choice-next 2
      ;;
    2)
      n=$(answer_of "$k")
      how=right
      [ -n "${done_[error_right]:-}" ] && [ -z "${done_[error_wrong]:-}" ] && how=wrong
      before=$(shot "error-$how-before")
      find_parts "$before"
      [ "$(count_in_question "$before" "$RED")" -eq 0 ] || fail "the sentence shows red before a choice"
      if [ "$how" = right ]; then
        click_part "$n"
        right=$((right + 1))
      else
        read -r x0 x1 y0 y1 <<<"${PARTS[$((n % 4))]}"
        ink=$(count_colour "$before" "$BLUE" "$((x1 - x0 + 1))x$((y1 - y0 + 1))+${x0}+${y0}")
        click_part $((n % 4 + 1))
      fi
      # The right part turns red; a wrong one turns bold (more blue ink).
      error_answered() {
        if [ "$how" = right ]; then
          [ "$(count_in_question "$1" "$RED")" -gt 30 ]
        else
          [ "$(count_colour "$1" "$BLUE" "$((x1 - x0 + 1))x$((y1 - y0 + 1))+${x0}+${y0}")" -gt "$ink" ]
        fi
      }
      shot_until "error-$how-after" "the chosen part did not answer" error_answered >/dev/null
      drawn || fail "the sentence did not hold still after the choice"
      after=$(shot "error-$how-after")
      if [ "$how" = right ]; then
        [ "$(count_in_question "$after" "$RED")" -gt 30 ] || fail "the part with the error did not turn red"
      else
        [ "$(count_in_question "$after" "$RED")" -eq 0 ] || fail "a part without the error turned red"
        bold=$(count_colour "$after" "$BLUE" "$((x1 - x0 + 1))x$((y1 - y0 + 1))+${x0}+${y0}")
        [ "$bold" -gt "$ink" ] || fail "the chosen part did not turn bold ($ink -> $bold blue pixels)"
      fi
      done_[error_$how]=1
      click_nav error-next 2
      ;;
    *) fail "question $k of unit 5 is of kind $kind" ;;
  esac
  if [ -n "${done_[fill_right]:-}" ] && [ -n "${done_[fill_wrong]:-}" ] && [ -n "${done_[choice_right]:-}" ] &&
    [ -n "${done_[choice_wrong]:-}" ] && [ -n "${done_[error_right]:-}" ] && [ -n "${done_[error_wrong]:-}" ] &&
    [ "$back_checked" -eq 1 ]; then
    break
  fi
  q=$(next_question "$q")
done

# Esc leaves (a first Esc may only take down the message bar): a second
# press only once the first has been answered and drawn, and the caption
# shows no score.
score="Ban da lam dung  $right/25 = $((right * 4))%"
for ((i = 0; i < 2; i++)); do
  answered_by xdotool key Escape || true
  drawn || true
  caption | grep -q "Ban da lam dung" && break
done
shot score-after-esc >/dev/null
caption | grep -q "\]$" && [ "$(caption | sed 's/^\[ *//; s/\]$//')" = "$score" ] ||
  fail "after Esc the caption reads $(caption), not \"$score\""

# ---- second run: the fill-ins right, the others passed with <Next> --------------------

xdotool key Return
q=$(next_question "")
right=0
for ((n = 1; n <= 25; n++)); do
  k=$((q - BASE))
  kind=$(question_of "$k" | head -n 1)
  case "$kind" in
    4 | 5)
      type_fill_in "$k" right
      xdotool key Return
      right=$((right + 1))
      sleep 0.2
      xdotool key Return
      ;;
    *) click_nav run2-next 2 ;;
  esac
  [ "$n" -lt 25 ] && q=$(next_question "$q")
done
wait_caption "Ban da lam dung  $right/25 = $((right * 4))%" "at the end"
shot_until score-at-end "the list does not have the focus at the end" has_selected_line >/dev/null

"$XDRIVER" close "$win"
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
echo "PASS"
