// The data files of the tutor: the fourteen random-access files that stay
// open for the whole run, the settings file "\data.Kcu" with its record map,
// and the names of the program's files in its folder.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "core/globals.h"

namespace lumeran {

// The file numbers of the files kept open from OpenDataFiles to the end, in
// the order they are opened.
enum FileNo : int {
  kFileDataVt = 1,   // "\data.vt"    reading lists, 4-byte records
  kFileDataAv = 2,   // "\data.av"    reading texts, 1-byte records
  kFileKcu = 3,      // "\data.Kcu"   settings, 4-byte records
  kFileWordList = 4, // "\data.c"     the learner's word list, 24-byte records
  kFileAvt = 5,      // "\data.avt"   main dictionary entries
  kFileVpVt = 6,     // "\datavp.vt"  structure topics index
  kFileVpN = 7,      // "\datavp.n"   structure topics
  kFileDAv = 8,      // "\dataD.av"   second dictionary entries
  kFileVbt = 9,      // "\data.vbt"   questions index
  kFileBt = 10,      // "\data.bt"    questions and explanations
  kFileSpVt = 11,    // "\datasp.vt"  speaking list
  kFileSpAv = 12,    // "\datasp.av"  speaking texts
  kFilePtVt = 13,    // "\dataPt.vt"  analysis notes index
  kFilePtV = 14,     // "\dataPt.v"   analysis notes
  kFileLoader = 20,  // the start-up loaders' own file, closed after reading
  kFileLoader2 = 21,
  kFileListening = 22,  // "\dataN.av" while the listening list is in use
  kFileWaveTable = 23,  // "\DataS", read at every opening of a wave file
};

// Records of "\data.Kcu".
enum KcuRecord : int {
  kKcuReadingCaret = 1,
  kKcuSoundOn = 2,
  kKcuSpeechSpeed = 4,
  kKcuRunCounter = 6,
  kKcuSpeakingCaret = 8,
  kKcuAnalysisCaret = 9,
  kKcuListeningCaret = 10,  // 11 to 19: the exercise units, record = section + 1
};

// AppPath followed by a name that begins with a backslash ("\data.Kcu").
Bytes AppFile(const char* name_with_backslash);

// Makes this run the only tutor working in the folder AppPath, before the
// first-run marker or any other file of it is created or opened: a tutor
// already running there (another process, on this machine or, where the
// folder's file system keeps locks on its server, on another machine that
// shares the folder) is told of in a message box, and the program ends
// without touching the folder. The claim is a lock on the settings file
// "\data.Kcu" (made here when missing, by a start past the first-run set-up
// in a folder that holds the main dictionary) and lasts until this run ends, however it ends. Holding it, the
// run removes the temporary files that a word-list rewrite killed before its
// rename left behind: every one where the lock keeps out every machine, only
// this machine's where it keeps out only this machine's tutors, and none
// where the folder gives no lock at all.
void HoldDataFolder();

// Opens the fourteen files that stay open and applies the saved sound
// settings. The learner's own files ("\data.Kcu", "\data.c") are created
// when missing; a missing content store is not: it reads as empty, and the
// section that needs it says which file is missing (StoreReady).
void OpenDataFiles();

// Tells the learner in a timed message that the file `name` ("data.bt") is
// missing from the data folder, the folder named in full as the system
// spells it. Also for a file that is there but cannot be read as what it
// should be (an empty or damaged document).
void ShowMissingFile(const Bytes& name);
// The first of a store's files ("data.vbt", "data.bt") that is missing from
// the folder or empty; nullptr when every one is there.
const char* MissingStoreFile(std::initializer_list<const char*> names);
// Whether a store can be read: true when each of its files is in the folder
// and not empty. Otherwise the first that is missing or empty is named by
// ShowMissingFile, and the caller opens nothing.
bool StoreReady(std::initializer_list<const char*> names);

// How often the refusals of one of the learner's files are told in a run.
enum class TellRefusal {
  kEveryTime,  // each refusal loses something the learner did: a word
  kOnce,       // the file's first refusal of the run: later ones lose only
               // what the first told of (a list's caret, a setting)
  kNever,      // not at all: the run counter written on quitting
};

// The one procedure for the writes of the learner's files ("\data.c",
// "\data.Kcu"), replacements and what opens the new file included: runs
// `write`; when the system refuses it (a full disk, a file-size limit, a
// read-only folder, no file handle left) the run goes on, the refusal is told
// as `tell` says in a timed message naming the file and the system's reason,
// and the result is false.
bool TryWrite(const char* name_with_backslash, TellRefusal tell, const std::function<void()>& write);

// A record of the open settings file.
std::int32_t ReadSetting(int record);
// Writes a record; a refused write throws.
void WriteSetting(int record, std::int32_t value);
// Writes a record through TryWrite: a refused write gives false, and the
// run goes on.
bool SaveSetting(int record, std::int32_t value, TellRefusal tell = TellRefusal::kOnce);

}  // namespace lumeran
