// The first-run set-up: on the very first start in a folder the tutor
// records that with the empty marker "\Yes1", tells the learner where help
// is, checks that speech works (and says what to install when it does not)
// and ends; the learner then starts it again. With the marker present
// nothing happens.
//
// Nothing is installed and nothing is started: the window's fonts and the
// espeak-ng speech engine come with the tutor's packages (the README's
// commands install them), so no program is run and no key is sent to
// whatever window has the focus.
#pragma once

namespace lumeran {

// Returns at once when "\Yes1" exists; otherwise performs the set-up and ends
// the program (status 0) before any window exists.
void FirstRunSetup();

}  // namespace lumeran
