#!/usr/bin/env bash
# One tutor per data folder: a second start in a folder where a tutor runs
# shows a box that says so and ends with status 1 without touching the
# folder, while the first tutor runs on. Once the first tutor is killed the
# folder is free again, and the next start removes the temporary file that a
# word-list rewrite killed before its rename left behind, and nothing else.
source "$(dirname "$0")/lib.sh"

start_xvfb 1024x768
DATA="$WORK/data"
build_sample_data "$DATA" --size tiny --tones
start_tutor "$DATA"
FIRST_PID=$APP_PID
trap 'kill -9 "$FIRST_PID" 2>/dev/null || true; cleanup' EXIT
# The main window's name begins with the caption's blanks; a box's does not.
"$XDRIVER" wait "   LUMERAN 2.4" 20 >/dev/null || fail "no window of the first tutor"
# Loaded: the files it keeps open are made and the menu shows.
shot_until onefolder-first "the first tutor shows no menu" menu_on_show >/dev/null
wait_menu_ready

# Every entry with its size and the time of its last change.
folder_state() { (cd "$DATA" && find . -printf '%p %s %T@\n' | sort); }
before=$(folder_state)
start_tutor "$DATA"
box=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no box at the second start"
shot onefolder-second-box >/dev/null
xdotool windowfocus --sync "$box" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 1 ] || fail "the second start ended with status $TUTOR_STATUS"
after=$(folder_state)
[ "$after" = "$before" ] || fail "the second start changed the folder: $(diff <(echo "$before") <(echo "$after"))"
kill -0 "$FIRST_PID" 2>/dev/null || fail "the first tutor ended"

# A crash of the first tutor leaves nothing that keeps the folder.
kill -9 "$FIRST_PID"
wait "$FIRST_PID" 2>/dev/null || true
words=$(md5sum <"$DATA/data.c")
printf 'half a list' >"$DATA/data.c.tmp-Kx81Qz"
printf 'notes' >"$DATA/data.c.tmp-notes.txt"
start_tutor "$DATA"
win=$("$XDRIVER" wait "   LUMERAN 2.4" "$E2E_WAIT") || fail "no window at the start after the crash"
# The start has done its work once it puts the pointer on the menu.
wait_menu_ready
[ ! -e "$DATA/data.c.tmp-Kx81Qz" ] || fail "the leftover of a word-list rewrite is still there"
[ -e "$DATA/data.c.tmp-notes.txt" ] || fail "a file that is no leftover was removed"
[ "$(md5sum <"$DATA/data.c")" = "$words" ] || fail "the word list changed"
shot_until onefolder-next "no menu at the start after the crash" menu_on_show >/dev/null
"$XDRIVER" close "$win"
quit=$("$XDRIVER" waitexact "LUMERAN 2.4" "$E2E_WAIT") || fail "no quit question"
xdotool windowfocus --sync "$quit" key Return
wait_tutor_exit 10
[ "$TUTOR_STATUS" -eq 0 ] || fail "the tutor ended with status $TUTOR_STATUS"
echo "PASS"
