#!/usr/bin/env bash
# The whole tutor walked through once, as a learner first meets it, on the
# full-size sample data (1024 x 768): the menu with its first button
# animating and the arrows moving the focus and the pointer; then every
# button in turn, doing there what a learner does first and leaving with
# Esc: a reading lesson (a word looked up and kept, a sentence translated,
# F9 read-aloud, the headword pane), a dictation from the reading list, the
# word order with F6, the word list, the structure topics (one opened
# behind the curtain, one marked and its exercise built), listening,
# sentence analysis, the writing button's message, the speaking list, the
# sound settings, the study guide behind the curtain and the nine units
# (the first question of the first exercise answered). Esc and Yes end the
# run with status 0 and nothing on the error output; "data.Kcu" and
# "data.c" hold what the walk saved. A copy of the folder without its
# first-run marker shows the first-run box and ends; the next start there
# runs. A screenshot of every section is kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/walk"
mkdir -p "$SHOTS"
# Qt's own note about a missing runtime folder is the machine's, not the
# tutor's: give it one so that the error output shows only the tutor.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192" PAGE="255,255,255"
HIGHLIGHT='rgb(48,140,198)' RED='rgb(255,0,0)' BLUE='rgb(0,0,255)' GREY='rgb(128,128,128)' TITLE='rgb(113,57,57)'
LEFT_X=374 RIGHT_X=650 ROW0=224 PITCH=44.7

# ---- the screen -------------------------------------------------------------

frame_at() { pixel "$1" 117 400; }
# The menu: the first button's face over the background, no pane's frame
# where the panes stand.
is_menu() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$(frame_at "$1")" = "$MENU_EDGE" ]; }
is_pane() { [ "$(frame_at "$1")" != "$MENU_EDGE" ]; }
is_list() { [ "$(frame_at "$1")" = "$LIST_FRAME" ] && [ "$(pixel "$1" 500 400)" = "$PAGE" ]; }
is_lesson() { [ "$(frame_at "$1")" = "$LESSON_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
# How many pixels of a colour a rectangle WxH+X+Y (the text area unless
# given) holds.
count_colour() {
  local area="${3:-${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}}"
  convert "$1" -crop "$area" +repage -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
has_selected_line() { [ "$(count_colour "$1" "$HIGHLIGHT")" -gt 1000 ]; }
is_list_with_line() { is_list "$1" && has_selected_line "$1"; }
# "width height left top" of the red frame of a pop-up or hint box, or
# nothing.
red_frame() {
  local g w h x y
  g=$(convert "$1" -crop 1024x745+0+0 +repage -fill black +opaque "$RED" -trim -format '%w %h %X %Y' info: \
    2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
has_popup() { [ -n "$(red_frame "$1")" ]; }
no_popup() { [ -z "$(red_frame "$1")" ]; }
# How many pixels two screenshots differ in, inside a rectangle WxH+X+Y.
differ_in() {
  convert "$1" -crop "$3" +repage "$WORK/crop-a.png"
  convert "$2" -crop "$3" +repage "$WORK/crop-b.png"
  compare -metric AE -fuzz 5% "$WORK/crop-a.png" "$WORK/crop-b.png" null: 2>&1 | sed 's/ .*//' || true
}
text_differs() { [ "$(differ_in "$1" "$2" "${TEXT_W}x${TEXT_H}+${TEXT_X}+${TEXT_Y}")" -gt 200 ]; }
# A question answered since the screenshot $1: the text changed, or grey
# or red appeared (a wrong option greys, even one of a single letter).
answered_since() {
  text_differs "$1" "$2" && return 0
  [ "$(count_colour "$2" "$GREY")" -gt $(($(count_colour "$1" "$GREY") + 15)) ] && return 0
  [ "$(count_colour "$2" "$RED")" -gt $(($(count_colour "$1" "$RED") + 15)) ]
}
# Prints "x0 x1" for each word (runs of ink, gaps under 9 pixels) of the
# rows y0..y1 of the text area.
words_in_band() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -colorspace gray -threshold 50% \
    -negate -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left; ink = ($3 > 0)
        if (ink) { if (!inside) { start = x; inside = 1 } last = x }
        if (!ink && inside && x - last >= 9) { print start, last; inside = 0 }
      }
      END { if (inside) print start, last }'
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
# The topic index's lines "y0 y1" but its headings (in the title colour).
topic_lines() {
  local headings
  headings=$(colour_bands "$1" "$TITLE")
  text_lines "$1" | while read -r y0 y1; do
    local h=0
    while read -r h0 h1; do [ -n "$h0" ] && [ "$h0" -le "$y1" ] && [ "$h1" -ge "$y0" ] && h=1; done <<<"$headings"
    [ "$h" -eq 0 ] && echo "$y0 $y1"
  done
}
has_marked_line() { colour_bands "$1" "$BLUE" | awk '$2 - $1 >= 7 { n++ } END { exit !(n >= 1) }'; }
CENTRE=40x300+492+200 SIDE=40x300+160+200 BAND=760x2+130+400
# Runs the rest of the arguments (a key or a click) while xdriver watches
# two strips C and S and a band B of the screen (WxH+X+Y) as fast as the X
# server answers, until the screen has settled; the samples "ms c s n" go
# to $SAMPLES. KEEP ("half" or "most") names the moment whose screenshot is
# kept as NAME.
watch_while() {
  local name="$1" keep="$2" c="$3" s="$4" b="$5" watcher
  shift 5
  SAMPLES="$WORK/$name-samples.txt"
  "$XDRIVER" watch "$c" "$s" "$b" 60 "$keep" "$WORK/$name.ppm" >"$SAMPLES" &
  watcher=$!
  poll "$E2E_WAIT" grep -q '^ready' "$SAMPLES" || fail "the screen watch did not start ($name)"
  "$@"
  wait "$watcher" || fail "the screen watch failed ($name)"
  ! grep -q '^timeout' "$SAMPLES" || fail "the screen did not settle within 60 s ($name)"
  if [ -s "$WORK/$name.ppm" ]; then convert "$WORK/$name.ppm" "$SHOTS/$name.png"; fi
}
# The curtain opens over the pane that the rest of the arguments open: its
# halves darken the pane, then slide apart from the middle. Fails unless a
# sample shows the pane covered (both strips darker than the open pane)
# and a later one half open (the middle bright, a side still dark). The
# samples are taken a few milliseconds apart however slowly the machine
# runs, so the half-open moment of a fraction of a second is never missed.
curtain_seen() {
  local name="$1" seen
  shift
  watch_while "$name" half "$CENTRE" "$SIDE" "$BAND" "$@"
  seen=$(grep -v '^ready' "$SAMPLES" | awk '
      { c[NR] = $2; s[NR] = $3 }
      END {
        open_c = c[NR]; open_s = s[NR]
        for (i = 1; i <= NR; i++) {
          if (c[i] * 10 < open_c * 8 && s[i] * 10 < open_s * 8) covered = 1
          if (covered && !half && c[i] * 100 >= open_c * 95 && s[i] * 10 < open_s * 8) half = 1
        }
        print covered + 0, half + 0
      }')
  [ "${seen% *}" -eq 1 ] || fail "no curtain covered the pane ($name)"
  [ "${seen#* }" -eq 1 ] || fail "the curtain was never seen half open ($name)"
}
# "x0 x1" for each run of a colour in the rows y0..y1 of the text area
# (gaps under 8 pixels bridged).
colour_runs() {
  convert "$1" -crop "${TEXT_W}x$(($3 - $2 + 1))+${TEXT_X}+$2" +repage -fuzz 12% -fill black +opaque "$4" \
    -fill white -opaque "$4" -colorspace gray -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left
        if ($3 > 0) { if (!inside) { start = x; inside = 1 } last = x }
        else if (inside && x - last > 8) { print start, last; inside = 0 }
      }
      END { if (inside) print start, last }'
}
has_blue_text() { [ "$(count_colour "$1" "$BLUE")" -gt 40 ]; }
# "width height left top" of the pixels of a colour, or nothing.
box_of() {
  local g w h x y
  g=$(convert "$1" -fill black +opaque "$2" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 4 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}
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
two_boxes() { [ "$(boxes "$1" | wc -l)" -eq 2 ]; }
# Dark pixels (text) in the typing pane, the lower box.
pane_ink() {
  local w h x y y0 y1
  read -r w h x y <<<"$(box_of "$1" "$RED")"
  read -r y0 y1 <<<"$(boxes "$1" | tail -n 1)"
  convert "$1" -crop "$((w - 20))x$((y1 - y0 + 1))+$((x + 10))+$y0" +repage -colorspace gray -threshold 45% \
    -negate -format '%[fx:int(mean*w*h)]' info:
}
# The caret blinks in the pane: up to 40 pixels of ink come and go with it;
# a character brings more.
pane_ink_above() { [ "$(pane_ink "$2")" -gt $(($1 + 60)) ]; }
# Lines of text of 8 rows or more (the marks of some letters stand apart).
lines_of() { text_lines "$1" | awk '$2 - $1 >= 7'; }

# ---- the tutor --------------------------------------------------------------

caption() { "$XDRIVER" name "$win"; }
button_y() { awk -v r="$1" -v y0="$ROW0" -v p="$PITCH" 'BEGIN { printf "%d", y0 + (r - 1) * p + 0.5 }'; }
# Clicks menu button n (1 to 18).
click_button() {
  local n="$1"
  if [ "$n" -le 9 ]; then
    xdotool mousemove "$LEFT_X" "$(button_y "$n")" click 1
  else
    xdotool mousemove "$RIGHT_X" "$(button_y $((n - 9)))" click 1
  fi
}
# Esc until the menu shows (at most n presses, 1 unless given), each press
# reaching what is then on top.
esc_to_menu() { esc_until "$1" "Esc did not lead back to the menu from $1" "${2:-1}" is_menu; }
start() {
  start_tutor "$1"
  win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"
}
# The pointer's position "x y".
pointer() { xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/'; }
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }
pointer_not_at() { [ "$(pointer)" != "$1" ]; }
caption_has() { case "$(caption)" in *"$1"*) return 0 ;; esac; return 1; }

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA"
FRESH="$WORK/fresh"
cp -a "$DATA" "$FRESH"
rm -f "$FRESH/Yes1"
words_before=$(($(stat -c %s "$DATA/data.c") / 24))

start "$DATA"
wait_menu_ready
has_button_face() { [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ]; }
menu=$(shot_until menu "no menu" has_button_face)
MENU_EDGE=$(frame_at "$menu")
xdotool windowfocus --sync "$win"

# ---- the menu: the first button animates; the arrows move the focus down
# a column, the pointer following.
a=$(shot menu-a)
animated_since() { [ "$(differ_in "$1" "$2" "280x40+230+204")" -gt 50 ]; }
shot_until menu-b "the first button does not animate" animated_since "$a" >/dev/null
# Each arrow moves the pointer once: the next key waits for that move.
read -r px0 py0 <<<"$(pointer)"
xdotool key Down
poll "$E2E_WAIT" pointer_not_at "$px0 $py0" || fail "Down did not move the pointer"
read -r px1 py1 <<<"$(pointer)"
xdotool key Down
poll "$E2E_WAIT" pointer_not_at "$px1 $py1" || fail "the second Down did not move the pointer"
read -r px2 py2 <<<"$(pointer)"
near "$px1" "$px0" 2 && near "$px2" "$px0" 2 || fail "the pointer left its column: $px0 $px1 $px2"
near $((py1 - py0)) 45 3 && near $((py2 - py1)) 45 3 || fail "the pointer did not follow the focus: $py0 $py1 $py2"
shot menu-focus-3 >/dev/null
xdotool key Up Up
pointer_back() { local x y; read -r x y <<<"$(pointer)"; near "$x" "$px0" 2 && near "$y" "$py0" 3; }
poll "$E2E_WAIT" pointer_back || fail "Up and Up did not bring the pointer back to the first button ($(pointer))"

# ---- reading (button 1): lesson 16 from the list.
click_button 1
shot_until reading-list "no reading list" is_list >/dev/null
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
shot_until reading-list-line "no line selected in the reading list" is_list_with_line >/dev/null
xdotool key Return
# The lesson's frame shows once the curtain has gone.
lesson_laid_out() { is_lesson "$1" && [ "$(lines_of "$1" | wc -l)" -ge 6 ]; }
lesson=$(shot_until lesson "no lesson" lesson_laid_out)
mapfile -t lines < <(lines_of "$lesson")
[ "${#lines[@]}" -ge 6 ] || fail "the lesson shows ${#lines[@]} lines"
read -r y0 y1 <<<"${lines[2]}"
mapfile -t words < <(words_in_band "$lesson" "$y0" "$y1")
[ "${#words[@]}" -ge 3 ] || fail "the lesson's second body line shows ${#words[@]} words"
read -r x0 x1 <<<"${words[1]}"
wx=$(((x0 + x1) / 2)) wy=$(((y0 + y1) / 2))
# A word: its entry pops up; Enter keeps it in the word list and closes
# the entry.
xdotool mousemove "$wx" "$wy" click 1
shot_until lesson-word "no entry after a click on a word" has_popup >/dev/null
xdotool key Return
shot_until lesson-word-kept "Enter did not close the entry" is_lesson >/dev/null
# A double click: the sentence's translation; Esc.
xdotool mousemove 500 640
sleep 0.3
xdotool mousemove "$wx" "$wy"
sleep 0.2
xdotool click --repeat 2 --delay 60 1
shot_until lesson-sentence "no translation after a double click" has_popup >/dev/null
xdotool key Escape
shot_until lesson-sentence-closed "the translation did not close" is_lesson >/dev/null
# F9 reads aloud from the caret's sentence, highlighted; Esc stops it and
# the lesson stays.
before=$(shot lesson-before-f9)
xdotool mousemove 500 640 key F9
shot_until lesson-f9 "F9 showed nothing" text_differs "$before" >/dev/null
xdotool key Escape
# The reading stopped: no sentence highlighted, the lesson still open.
reading_stopped() { [ "$(frame_at "$1")" = "$LESSON_FRAME" ] && [ "$(count_colour "$1" "$HIGHLIGHT")" -lt 50 ]; }
shot_until lesson-f9-esc "Esc after F9 did not stop the reading in the lesson" reading_stopped >/dev/null
# A letter opens the headword pane; Enter its entry; Esc, Esc back to the
# lesson.
xdotool type --delay 120 ele
headword_open() { [ "$(pixel "$1" 500 400)" != "$PAGE" ]; }
shot_until headword-pane "typing did not open the headword pane" headword_open >/dev/null
poll "$E2E_WAIT" caption_has ele || fail "the caption does not show the typed letters: $(caption)"
hw=$(shot_until headword-pane "the headword pane closed" headword_open)
xdotool key Return
entry=$(shot_until headword-entry "Enter in the headword pane showed nothing" text_differs "$hw")
xdotool key Escape
back_from_entry() { headword_open "$1" && text_differs "$entry" "$1"; }
shot_until headword-back "Esc did not leave the entry for the headword pane" back_from_entry >/dev/null
xdotool key Escape
shot_until headword-closed "Esc did not close the headword pane" is_lesson >/dev/null
# F6: the word order over the lesson; Esc back.
not_lesson_frame() { [ "$(frame_at "$1")" != "$LESSON_FRAME" ]; }
xdotool key F6
shot_until wordorder "F6 showed no word order exercise" not_lesson_frame >/dev/null
xdotool key Escape
shot_until wordorder-closed "Esc did not leave the word order" is_lesson >/dev/null
xdotool key Escape
shot_until reading-list-again "Esc did not lead back to the reading list" is_list >/dev/null
# A right click on the list's line: the dictation, its translation above
# the typing pane (two boxes in red frames); Right writes the sentence's
# first character; Esc closes the key help, the translation box, then the
# dictation, back to the list.
list=$(shot reading-list-dictation)
read -r w h x y <<<"$(box_of "$list" "$HIGHLIGHT")"
xdotool mousemove 300 $((y + h / 2)) click 3
dict=$(shot_until dictation "a right click on the list's line started no dictation" two_boxes)
ink0=$(pane_ink "$dict")
xdotool key Right
shot_until dictation-right "Right wrote no character" pane_ink_above "$ink0" >/dev/null
esc_until dictation "Esc did not end the dictation" 3 is_list
[ "$ESC_PRESSES" -eq 3 ] || fail "the dictation ended after $ESC_PRESSES presses of Esc, not 3"
esc_to_menu reading 3

# ---- the word list (button 2): the kept word is its last line.
click_button 2
shot_until wordlist "no word list" is_pane >/dev/null
all_words_listed() { is_pane "$1" && [ "$(lines_of "$1" | wc -l)" -ge $((words_before + 1)) ]; }
f=$(shot_until wordlist "the word list does not show $((words_before + 1)) lines" all_words_listed)
esc_to_menu wordlist 2

# ---- the structure topics (button 3): a topic behind the curtain, a mark
# and its exercise.
click_button 3
index=$(shot_until topics "no topic index" is_list)
xdotool key Right
sleep 0.3
xdotool key Down
shot_until topics-line "no line selected in the index" has_selected_line >/dev/null
curtain_seen topic-curtain xdotool key Return
shot_until topic "no topic shown" is_lesson >/dev/null
xdotool key Escape
index=$(shot_until topics-again "Esc did not lead back to the index" is_list)
mapfile -t lines < <(topic_lines "$index")
read -r y0 y1 <<<"${lines[0]}"
xdotool mousemove 400 $(((y0 + y1) / 2)) click 3
shot_until topic-marked "the right click marked nothing" has_marked_line >/dev/null
xdotool key Return
poll "$E2E_WAIT" caption_has Cau || fail "no topic exercise (caption: $(caption))"
shot topic-exercise >/dev/null
esc_to_menu topics 4

# ---- listening (button 4): lesson 1, one item answered.
click_button 4
shot_until listening "no listening list" is_list_with_line >/dev/null
xdotool key Return
# The item ends with its red "<Back>    <Next>" line.
item_shown() { [ "$(frame_at "$1")" = "$LESSON_FRAME" ] && [ "$(count_colour "$1" "$RED")" -gt 200 ]; }
q=$(shot_until listening-item "no listening item" item_shown)
mapfile -t lines < <(lines_of "$q")
[ "${#lines[@]}" -ge 5 ] || fail "the listening item shows ${#lines[@]} lines"
read -r y0 y1 <<<"${lines[2]}"
xdotool mousemove 400 $(((y0 + y1) / 2)) click 1
shot_until listening-answered "a click on a choice changed nothing" text_differs "$q" >/dev/null
esc_to_menu listening 3

# ---- sentence analysis (button 5): entry 4, a right click on its second
# segment turns it blue and shows its note in the hint box.
click_button 5
list=$(shot_until analysis "no analysis list" is_list)
mapfile -t lines < <(text_lines "$list")
read -r y0 y1 <<<"${lines[2]}"
curtain_seen analysis-curtain xdotool mousemove 300 $(((y0 + y1) / 2)) click 1
lesson=$(shot_until analysis-lesson "entry 4 did not open" is_lesson)
mapfile -t lines < <(text_lines "$lesson")
read -r y0 y1 <<<"${lines[1]}"
mapfile -t words < <(words_in_band "$lesson" "$y0" "$y1")
[ "${#words[@]}" -ge 4 ] || fail "entry 4's first line shows ${#words[@]} words"
read -r x0 x1 <<<"${words[2]}"
xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 3
shot_until analysis-note "the right click on a segment showed no note" has_popup >/dev/null
f=$(shot_until analysis-blue "the segment did not turn blue" has_blue_text)
esc_to_menu analysis 4

# ---- writing (button 6): its message for a second, then the menu. The
# message is watched for in a row across the middle of the screen, where it
# stands centred, above the button that the pointer animates (a second is
# short for screenshots on a busy machine).
watch_while writing most 40x60+600+320 40x60+380+320 500x2+262+300 click_button 6
most=$(grep -v '^ready' "$SAMPLES" | awk '$4 > m { m = $4 } END { print m + 0 }')
[ "$most" -gt 300 ] || fail "the writing button showed no message ($most pixels of the middle row changed)"
shot_until writing-gone "the writing message stayed" is_menu >/dev/null

# ---- speaking (button 7), the sound settings (button 8).
click_button 7
shot_until speaking "no speaking list" is_list >/dev/null
esc_to_menu speaking 2
click_button 8
shot_until sound "no sound settings" is_pane >/dev/null
esc_to_menu sound 2

# ---- the study guide (button 9) behind the curtain.
curtain_seen guide-curtain click_button 9
guide_text() { [ "$(lines_of "$1" | wc -l)" -ge 8 ]; }
shot_until guide "the study guide shows little text" guide_text >/dev/null
esc_to_menu guide 2

# ---- units 1 to 9 (buttons 10 to 18): the first exercise, its first
# question answered, the score on leaving. A question is looked at once it
# is drawn to the end (its caption shows and the screen holds still), as a
# learner reads it before answering. A multiple-choice option or a part of
# a find-the-error sentence (bright blue, several runs of it) is answered
# with a click on its beginning; Enter grades a fill-in (no bright blue: its
# blanks turn red, or bright blue where right) and shows the answer of a
# word-order question (its one blue run is the word put in place).
blue_runs() {
  colour_bands "$1" "$BLUE" | awk '$2 - $1 >= 7' | while read -r y0 y1; do colour_runs "$1" "$y0" "$y1" "$BLUE"; done |
    wc -l
}
question_shown() { [ "$(lines_of "$1" | wc -l)" -ge 3 ]; }
for unit in 1 2 3 4 5 6 7 8 9; do
  click_button $((unit + 9))
  shot_until "unit$unit-list" "unit $unit shows no list of exercises" is_list_with_line >/dev/null
  xdotool key Return
  poll "$E2E_WAIT" caption_has Cau || fail "unit $unit opened no exercise (caption: $(caption))"
  xdotool mousemove 500 690
  drawn || fail "unit $unit's question did not hold still"
  q=$(shot_until "unit$unit-question" "unit $unit's question shows less than 3 lines" question_shown)
  answered() { answered_since "$q" "$1"; }
  if [ "$(blue_runs "$q")" -lt 2 ]; then
    # A blank answered right turns bright blue: only its few underscores
    # where the right answer is to leave it empty ("... hoặc không điền").
    graded() { answered "$1" || [ "$(count_colour "$1" "$BLUE")" -gt $(($(count_colour "$q" "$BLUE") + 15)) ]; }
    xdotool key Return
    shot_until "unit$unit-answered" "unit $unit: Enter changed nothing" graded >/dev/null
  else
    band=$(colour_bands "$q" "$BLUE" | awk '$2 - $1 >= 7' | head -n 1)
    read -r y0 y1 <<<"$band"
    read -r x0 x1 <<<"$(colour_runs "$q" "$y0" "$y1" "$BLUE" | head -n 1)"
    # The label's first pixels, a little further in if the click is lost.
    clicked=0
    for dx in 4 7 10; do
      xdotool mousemove $((x0 + dx)) $(((y0 + y1) / 2)) click 1
      SHOT_NAME="unit$unit-answered"
      if poll "$E2E_WAIT" shot_holds answered; then
        clicked=1
        break
      fi
      xdotool mousemove 500 690
    done
    [ "$clicked" -eq 1 ] || fail "unit $unit: a click on the first choice changed nothing"
  fi
  # Esc leaves any kind of question, a word-order one too, for the list,
  # and the list for the menu.
  esc_to_menu "unit$unit" 4
done

# ---- Esc and Yes: the end, status 0, nothing on the error output.
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
shot quit >/dev/null
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 15
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS"
[ ! -s "$WORK/tutor.log" ] || fail "the tutor wrote on its error output: $(head -c 400 "$WORK/tutor.log")"
[ "$(record32 "$DATA/data.Kcu" 1)" -gt 0 ] || fail "the reading list's caret was not saved"
words_after=$(($(stat -c %s "$DATA/data.c") / 24))
[ "$words_after" -eq $((words_before + 1)) ] || fail "data.c holds $words_after words, not $((words_before + 1))"

# ---- the first run in a folder without the marker: its box, then the end;
# the next start runs.
start_tutor "$FRESH"
box=$("$XDRIVER" wait "LUMERAN" "$E2E_WAIT") || fail "no first-run box"
sleep 0.5
shot first-run >/dev/null
xdotool windowfocus --sync "$box" key Return
for ((i = 0; i < 50; i++)); do
  kill -0 "$APP_PID" 2>/dev/null || break
  more=$("$XDRIVER" wait "LUMERAN" 1 2>/dev/null) && xdotool windowfocus --sync "$more" key Return 2>/dev/null
  sleep 0.2
done
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "the first run ended with status $TUTOR_STATUS"
[ -f "$FRESH/Yes1" ] && [ ! -s "$FRESH/Yes1" ] || fail "the first run left no empty marker"
start "$FRESH"
wait_menu_ready
shot_until fresh-menu "no menu on the start after the first run" is_menu >/dev/null
"$XDRIVER" close "$win"
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question after the close box"
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "exit status $TUTOR_STATUS after the close box"
echo "PASS"
