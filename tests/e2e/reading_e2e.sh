#!/usr/bin/env bash
# The main road, as a learner takes it on the sample data (1024 x 768): the
# menu appears; Enter on the first button opens the reading list; the
# arrows go down to lesson 16, leaving another program's text on the
# clipboard, and Enter opens it; a click on an English word
# shows its entry in the pop-up beside the pointer; a double click shows the
# sentence's translation; Esc steps back through the pop-up and the lesson to
# the list; in lesson 17 a click on "studies" shows our entry of its base
# word "study"; Esc steps back to the list; in lesson 18 a click on "proud"
# and F9 read its last sentence aloud under the read-aloud's key help, and
# Esc ends the reading with the lesson still open; Esc steps back to the
# list and the menu; Esc and Yes quit,
# the list's caret saved. Screenshots of the menu, the list, the lessons and
# the pop-ups are kept in the artifacts folder.
source "$(dirname "$0")/lib.sh"

SHOTS="$ARTIFACTS/reading"
mkdir -p "$SHOTS"

# The border frames round the list (white) and round the lesson (&HC0E0FF),
# seen at the left edge of the text area.
LIST_FRAME="255,255,255" LESSON_FRAME="255,224,192"


# Prints "x0 x1" for each word (runs of ink with gaps under GAP pixels, 5
# unless given) of the band y0..y1 of the text area. The gaps between some
# letters of the bold font reach 6 pixels, the blanks are 12 or more.
words_in_band() {
  local img="$1" y0="$2" y1="$3" gap="${4:-5}"
  convert "$img" -crop "${TEXT_W}x$((y1 - y0 + 1))+${TEXT_X}+${y0}" +repage -colorspace gray -threshold 50% \
    -negate -scale "${TEXT_W}x1!" -depth 8 txt:- |
    awk -v left="$TEXT_X" -v gap="$gap" -F'[,:() ]+' '/^[0-9]/ {
        x = $1 + left; ink = ($3 > 0)
        if (ink) { if (!inside) { start = x; inside = 1 } last = x }
        if (!ink && inside && x - last >= gap) { print start, last; inside = 0 }
      }
      END { if (inside) print start, last }'
}

# Prints "width height left top" of the red frame round the pop-up, or
# nothing when no red is on the screen.
red_frame() {
  local g
  g=$(convert "$1" -fill black +opaque 'rgb(255,0,0)' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  read -r w h x y <<<"$g"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] && echo "$w $h ${x#+} ${y#+}"
  return 0
}


# How many pixels of the colour "rgb(r,g,b)" an image has (in a rectangle
# WxH+X+Y of it).
count_colour() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:
}
count_colour_in() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:int(mean*w*h)]' info:
}

# The pop-up stands beside the pointer (px, py): its red frame begins right
# of and below it, less than the pointer square (1280 twips, 85 pixels)
# away. Prints the frame.
popup_beside_pointer() {
  local img="$1" px="$2" py="$3" frame
  frame=$(red_frame "$img")
  [ -n "$frame" ] || fail "no pop-up in $(basename "$img")"
  read -r w h x y <<<"$frame"
  local dx=$((x - px)) dy=$((y - py))
  [ "$dx" -gt 0 ] && [ "$dx" -lt 85 ] && [ "$dy" -gt 0 ] && [ "$dy" -lt 85 ] ||
    fail "the pop-up ${w}x${h}+$x+$y is not beside the pointer at $px,$py"
  echo "$frame"
}

# What the screen shows (each takes a screenshot file).
is_menu() {
  local edge
  edge=$(pixel "$1" 117 400)
  [ "$(pixel "$1" 300 217)" != "$(pixel "$1" 150 217)" ] && [ "$edge" != "$LIST_FRAME" ] && [ "$edge" != "$LESSON_FRAME" ]
}
is_list() { [ "$(pixel "$1" 500 400)" = "255,255,255" ] && [ "$(pixel "$1" 117 400)" = "$LIST_FRAME" ]; }
is_lesson() { [ "$(pixel "$1" 117 400)" = "$LESSON_FRAME" ] && [ -z "$(red_frame "$1")" ]; }
# The line the caret reached is shown selected.
has_selected_line() { [ "$(count_colour "$1" 'rgb(48,140,198)')" -gt 1000 ]; }
# "height top" of the selection.
selection_rows() { convert "$1" -fill black +opaque 'rgb(48,140,198)' -trim -format '%h %Y' info: 2>/dev/null || true; }
selection_moved() { has_selected_line "$1" && [ "$(selection_rows "$1")" != "$SELECTED_BEFORE" ]; }
has_popup() { [ -n "$(red_frame "$1")" ]; }
# The mean colour inside the pop-up's red frame.
popup_inside() {
  local w h x y
  read -r w h x y <<<"$(red_frame "$1")"
  mean_colour "$1" "$((w - 16))x$((h - 16))+$((x + 8))+$((y + 8))"
}
has_entry_popup() {
  has_popup "$1" || return 1
  local r g b
  read -r r g b <<<"$(popup_inside "$1")"
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ]
}
has_translation_popup() {
  has_popup "$1" || return 1
  local r g b
  read -r r g b <<<"$(popup_inside "$1")"
  [ "$r" -lt 100 ] && [ "$b" -gt $((r + 40)) ]
}

# Prints "y0 y1" for each band of rows holding red ink inside the pop-up
# frame "w h x y" of an image (the frame itself left out).
red_bands_in_popup() {
  local img="$1" w h x y
  read -r w h x y <<<"$2"
  convert "$img" -crop "$((w - 16))x$((h - 16))+$((x + 8))+$((y + 8))" +repage -fuzz 25% -fill black \
    +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' -colorspace gray -scale "1x$((h - 16))!" \
    -depth 8 txt:- |
    awk -v top="$((y + 8))" -F'[,:() ]+' '/^[0-9]/ {
        row = $2 + top; ink = ($3 > 0)
        if (ink && !inside) { start = row; inside = 1 }
        if (!ink && inside) { print start, row - 1; inside = 0 }
      }
      END { if (inside) print start, row }'
}

# The width of the first red word (runs of red with gaps under 8 pixels) in
# the rows y0..y1 of the pop-up frame "w h x y".
red_word_width() {
  local img="$1" w h x y
  read -r w h x y <<<"$2"
  convert "$img" -crop "$((w - 16))x$(($4 - $3 + 1))+$((x + 8))+$3" +repage -fuzz 25% -fill black \
    +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' -colorspace gray -scale "$((w - 16))x1!" \
    -depth 8 txt:- |
    awk -F'[,:() ]+' '/^[0-9]/ {
        if ($3 > 0) { if (first == "") first = $1; else if ($1 - last >= 8) exit; last = $1 }
      }
      END { print (first == "" ? 0 : last - first + 1) }'
}

# Our entry of the clicked word's base form: the heading in red is shorter
# than the clicked word (of WORD_WIDTH pixels in the lesson, in a font of
# about the same size), and a red example follows on a line of its own. The
# shared placeholder entry and the English glosses have no examples, and
# they show the clicked word itself as the heading.
shows_own_entry_of_shorter_word() {
  local img="$1" frame="$2" word_width="$3" bands heading
  mapfile -t bands < <(red_bands_in_popup "$img" "$frame")
  [ "${#bands[@]}" -ge 2 ] || { echo "red lines in the pop-up: ${#bands[@]}" >&2; return 1; }
  heading=$(red_word_width "$img" "$frame" ${bands[0]})
  [ "$heading" -gt 20 ] && [ $((heading * 100)) -lt $((word_width * 85)) ] ||
    { echo "heading ${heading} px for a word of ${word_width} px" >&2; return 1; }
}

# From the reading list: the lesson N one line further down opens; lesson is
# its screenshot, lines its text lines (six at least).
open_next_lesson() {
  # Down selects the next line (simulated keys, after the arrow's own
  # handling); Enter waits until it has.
  SELECTED_BEFORE=$(selection_rows "$(shot "list-before-$1")")
  xdotool key Down
  shot_until "list-line$1" "Down selected no other line" selection_moved >/dev/null
  xdotool key Return
  # The lesson's frame shows once the curtain has gone.
  lesson=$(shot_until "lesson$1" "no lesson $1" is_lesson)
  mapfile -t lines < <(text_lines "$lesson")
  [ "${#lines[@]}" -ge 6 ] || fail "lesson $1 shows ${#lines[@]} lines"
}

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA" --tones
start_tutor "$DATA"
win=$("$XDRIVER" wait "LUMERAN 2.4" "$E2E_WAIT") || fail "no window"

# The menu: the first button's face shows over the background once the
# dictionaries are loaded.
menu=$(shot_until menu "no menu" is_menu)
# The input focus goes to the window, as a window manager gives it to a
# new window (the list's selection is drawn only in the active window).
xdotool windowfocus --sync "$win"
wait_menu_ready

# Enter on the first button (it has the focus, the pointer rests on it).
xdotool key Return
list=$(shot_until list "no reading list" is_list)
[ -n "$(text_lines "$list")" ] || fail "the reading list is empty"

# Another program puts text on the clipboard: the key releases in the list
# empty only what the tutor put there, so the text stays.
theirs="33 characters of another program"
"$XDRIVER" clipown "$theirs" 120 &
clip_pid=$!
clipboard_holds() { [ "$("$XDRIVER" clipget 2 || true)" = "$1" ]; }
poll "$E2E_WAIT" clipboard_holds "$theirs" || fail "the other program's text did not reach the clipboard"

# Down to line 16 ("A Hot Summer Day"), one line per press, and Enter.
xdotool key --delay 80 Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
shot_until list-line16 "no line selected in the list" has_selected_line >/dev/null
# Every arrow handled (the list drawn to the end) before the clipboard is
# looked at.
drawn || fail "the list did not hold still after the arrows"
clip=$("$XDRIVER" clipget 2 || true)
[ "$clip" = "$theirs" ] || fail "the other program's clipboard text is gone after the arrows (now: [$clip])"
kill "$clip_pid" 2>/dev/null || true
xdotool key Return
# The lesson's frame shows once the curtain has gone.
lesson=$(shot_until lesson "no lesson" is_lesson)
mapfile -t lines < <(text_lines "$lesson")
[ "${#lines[@]}" -ge 6 ] || fail "the lesson shows ${#lines[@]} lines"

# The second line of the body (lines[0] is the title): its longest word in
# the pane's left half.
read -r y0 y1 <<<"${lines[2]}"
best=0
while read -r x0 x1; do
  if [ $(((x0 + x1) / 2)) -lt 480 ] && [ $((x1 - x0)) -gt "$best" ]; then
    best=$((x1 - x0))
    wx=$(((x0 + x1) / 2))
  fi
done < <(words_in_band "$lesson" "$y0" "$y1")
[ "$best" -gt 20 ] || fail "no word found on the lesson's second line"
wy=$(((y0 + y1) / 2))

# A click on the word: its entry in the pop-up beside the pointer, on the
# pop-up's light background.
xdotool mousemove "$wx" "$wy" click 1
popup=$(shot_until popup "no entry pop-up after a click on the word at $wx,$wy" has_entry_popup)
popup_beside_pointer "$popup" "$wx" "$wy" >/dev/null

# A double click on the same word: the sentence's translation in a dark box.
xdotool mousemove 500 620
sleep 0.3
xdotool mousemove "$wx" "$wy"
sleep 0.2
xdotool click --repeat 2 --delay 60 1
translation=$(shot_until translation "no translation after a double click" has_translation_popup)
popup_beside_pointer "$translation" "$wx" "$wy" >/dev/null

# Esc: the pop-up goes, the lesson stays; Esc: back to the list.
xdotool key Escape
shot_until esc-popup "Esc did not close only the pop-up" is_lesson >/dev/null
xdotool key Escape
shot_until esc-lesson "no list after Esc in the lesson" is_list >/dev/null

# Lesson 17 ("A Busy Student"), one line further down. The third word of
# its second body line ("gate. Mai studies English, ...") is
# "studies", a form the dictionary has no headword for: the look-up falls
# back to our entry of "study", shown under that heading.
open_next_lesson 17
lesson17=$lesson
read -r y0 y1 <<<"${lines[2]}"
mapfile -t words < <(words_in_band "$lesson17" "$y0" "$y1" 9)
[ "${#words[@]}" -ge 4 ] || fail "lesson 17's second line shows ${#words[@]} words"
read -r sx0 sx1 <<<"${words[2]}"
sx=$(((sx0 + sx1) / 2)) sy=$(((y0 + y1) / 2))
xdotool mousemove "$sx" "$sy" click 1
studies=$(shot_until popup-studies "no entry pop-up after a click on \"studies\" at $sx,$sy" has_entry_popup)
frame=$(popup_beside_pointer "$studies" "$sx" "$sy")
shows_own_entry_of_shorter_word "$studies" "$frame" $((sx1 - sx0)) ||
  fail "the pop-up for \"studies\" does not show our entry of \"study\" (see popup-studies.png)"
xdotool key Escape
shot_until esc-popup-studies "Esc did not close only the pop-up" is_lesson >/dev/null
xdotool key Escape
shot_until esc-lesson17 "no list after Esc in lesson 17" is_list >/dev/null

# Lesson 18 ("At the Market"): a click on "proud", the last word of its last
# sentence, then F9 reads that sentence aloud with its key help at the top of
# the screen, where F9 parks the pointer; Esc 0.8 s later ends the reading
# and the lesson stays open.
open_next_lesson 18
lesson18=$lesson
read -r y0 y1 <<<"${lines[${#lines[@]} - 1]}"
mapfile -t words < <(words_in_band "$lesson18" "$y0" "$y1" 9)
[ "${#words[@]}" -ge 2 ] || fail "lesson 18's last line shows ${#words[@]} words"
read -r px0 px1 <<<"${words[${#words[@]} - 1]}"
xdotool mousemove $(((px0 + px1) / 2)) $(((y0 + y1) / 2)) click 1
shot_until popup-proud "no entry pop-up after a click on \"proud\"" has_entry_popup >/dev/null
# The key help shows in blue on the bar at the top, above the pane.
help_on_top() { [ "$(count_colour_in "$1" "700x60+160+5" 'rgb(0,0,255)')" -gt 200 ]; }
xdotool key F9
shot_until read-aloud "no read-aloud help at the top after F9" help_on_top >/dev/null
sleep 0.8
xdotool key Escape
lesson_without_help() { is_lesson "$1" && ! help_on_top "$1"; }
shot_until esc-read-aloud "Esc during the last sentence's read-aloud did not end it with the lesson open and the help gone" \
  lesson_without_help >/dev/null
xdotool key Escape
shot_until esc-lesson18 "no list after Esc in lesson 18" is_list >/dev/null

# Esc: back to the menu.
xdotool key Escape
shot_until esc-list "no menu after Esc in the list" is_menu >/dev/null

# Esc on the menu and Yes: the tutor ends, the list's caret saved.
xdotool key Escape
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
shot quit-question >/dev/null
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
status=$TUTOR_STATUS
[ "$status" -eq 0 ] || fail "exit status $status"
caret=$(record32 "$DATA/data.Kcu" 1)
[ "$caret" -gt 0 ] || fail "the list's caret was not saved: $caret"
echo "PASS"
