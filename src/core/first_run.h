// The first-run set-up: on the very first start in a folder the tutor
// prepares the machine instead of running, records that with the empty
// marker "\Yes1", tells the learner what to do and ends; the learner then
// starts it again. With the marker present nothing happens.
//
// On this system there is nothing to install for the tutor itself: the
// window's fonts are the system's (fonts-dejavu-core) and speech is the
// espeak-ng library with its voice data, all installed with the tutor's
// packages. What stays of the set-up is an optional hook for whoever lays
// out a data folder for a particular machine: a program "\s1" in the folder
// is started (not awaited) right after the marker is created, and a program
// "\s3" after the learner has been told to confirm it and to start the tutor
// again. Neither is read by the tutor; a folder without them just shows the
// README hint and ends.
#pragma once

namespace lumeran {

// Returns at once when "\Yes1" exists; otherwise performs the set-up and ends
// the program (status 0) before any window exists.
void FirstRunSetup();

}  // namespace lumeran
