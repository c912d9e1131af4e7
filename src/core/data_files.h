// The data files of the tutor: the fourteen random-access files that stay
// open for the whole run, the settings file "\data.Kcu" with its record map,
// and the names of the program's files in its folder.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/globals.h"

namespace platform {
class PlatformError;
}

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

// Makes this run the only tutor working in the folder AppPath, before any
// file of it is opened or created: a tutor already running there (another
// process) is told of in a message box, and the program ends without
// touching the folder. The claim lasts until this run ends, however it ends.
// Holding it, the run removes the temporary files that a word-list rewrite
// killed before its rename left behind.
void HoldDataFolder();

// Opens the fourteen files that stay open and applies the saved sound
// settings. The learner's own files ("\data.Kcu", "\data.c") are created
// when missing; a missing content store is not: it reads as empty, and the
// section that needs it says which file is missing (StoreReady).
void OpenDataFiles();

// Tells the learner in a timed message that the file `name` ("data.bt") is
// missing from the data folder, the folder named in full.
void ShowMissingFile(const Bytes& name);
// The first of a store's files ("data.vbt", "data.bt") that is missing from
// the folder or empty; nullptr when every one is there.
const char* MissingStoreFile(std::initializer_list<const char*> names);
// Whether a store can be read: true when each of its files is in the folder
// and not empty. Otherwise the first that is missing or empty is named by
// ShowMissingFile, and the caller opens nothing.
bool StoreReady(std::initializer_list<const char*> names);

// A record of the open settings file.
std::int32_t ReadSetting(int record);
// Writes a record; a refused write throws.
void WriteSetting(int record, std::int32_t value);
// Writes a record; a write that fails (refused by the system: a full disk,
// a read-only folder) is told to the learner (TellWriteRefused) and gives
// false, and the run goes on.
bool SaveSetting(int record, std::int32_t value);

// A timed message that the learner's file `name` ("\data.c") could not be
// written, with the system's reason.
void TellWriteRefused(const char* name_with_backslash, const platform::PlatformError& error);

}  // namespace lumeran
