#include "core/data_files.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/message_bar.h"
#include "core/program.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/errors.h"
#include "platform/speech.h"

namespace lumeran {

namespace {

using platform::Missing;

struct OpenFile {
  FileNo number;
  const char* name;
  int record_length;
  Missing missing;
};

// Only the learner's own files are made when missing.
constexpr OpenFile kOpenFiles[] = {
    {kFileDataVt, "\\data.vt", 4, Missing::kReadAsEmpty},   {kFileDataAv, "\\data.av", 1, Missing::kReadAsEmpty},
    {kFileKcu, "\\data.Kcu", 4, Missing::kCreate},          {kFileWordList, "\\data.c", 24, Missing::kCreate},
    {kFileAvt, "\\data.avt", 1, Missing::kReadAsEmpty},     {kFileVpVt, "\\datavp.vt", 4, Missing::kReadAsEmpty},
    {kFileVpN, "\\datavp.n", 1, Missing::kReadAsEmpty},     {kFileDAv, "\\dataD.av", 1, Missing::kReadAsEmpty},
    {kFileVbt, "\\data.vbt", 4, Missing::kReadAsEmpty},     {kFileBt, "\\data.bt", 1, Missing::kReadAsEmpty},
    {kFileSpVt, "\\datasp.vt", 4, Missing::kReadAsEmpty},   {kFileSpAv, "\\datasp.av", 1, Missing::kReadAsEmpty},
    {kFilePtVt, "\\dataPt.vt", 4, Missing::kReadAsEmpty},   {kFilePtV, "\\dataPt.v", 1, Missing::kReadAsEmpty},
};

// How long the messages stay: a missing file's, and a refused write's (long
// enough to read a file name and the system's reason).
constexpr std::int16_t kMissingFileMessageMs = 2000;
constexpr std::int16_t kWriteRefusedMessageMs = 3000;

struct DataFolderVars {
  platform::FolderLock lock;
  // The learner's files whose refusal was told this run (TellRefusal::kOnce).
  std::vector<Bytes> RefusalTold;
};

}  // namespace

Bytes AppFile(const char* name) { return G().AppPath + name; }

void HoldDataFolder() {
  const Bytes& folder = G().AppPath;
  platform::FolderLock& lock = ModuleVars<DataFolderVars>().lock;
  // The settings file is never renamed or replaced, so every tutor locks the
  // same file. It is made here only by a start that goes on to make it: not
  // by a first start, which makes nothing but its marker, nor in a folder
  // without the main dictionary, where the start ends. Without the file no
  // tutor runs in the folder.
  const bool will_run = platform::FileExists(AppFile("\\Yes1")) && platform::FileExists(AppFile("\\datatu.txt")) &&
                        platform::FileExists(AppFile("\\data.mtd"));
  switch (lock.Lock(AppFile("\\data.Kcu"), will_run)) {
    case platform::FolderLock::Outcome::kHeld:
      // No tutor that the lock keeps out can be writing the word list now:
      // a temporary file of such a tutor beside it is what a killed rewrite
      // left. Where the lock keeps out only this machine's tutors, a tutor
      // on another machine may be in the middle of its rewrite.
      platform::RemoveLeftoverTemporaries(AppFile("\\data.c"),
                                          lock.reach() == platform::FolderLock::Reach::kEveryMachine
                                              ? platform::Leftovers::kAll
                                              : platform::Leftovers::kThisMachines);
      return;
    case platform::FolderLock::Outcome::kHeldElsewhere:
      // Two tutors in one folder would each rewrite the word list from their
      // own memory and lose the other's words.
      platform::MsgBoxNaming("LUMERAN is already running in the folder ", platform::ResolvePath(folder).string(),
                             ".\r\nUse the tutor that is open, or close it before starting the tutor again.", 48,
                             "LUMERAN 2.4");
      platform::End(1);
    case platform::FolderLock::Outcome::kUnavailable:
      // No lock (a read-only copy, a file system without locks): nothing
      // tells whether another tutor runs, and the learner is not kept out
      // for that; but no temporary file is taken for a leftover either.
      return;
  }
}

void OpenDataFiles() {
  platform::FileTable& files = platform::Runtime::Get().files();
  files.CloseAll();
  for (const OpenFile& f : kOpenFiles) files.Open(f.number, AppFile(f.name), f.record_length, f.missing);
  Globals& g = G();
  g.SoundOn = ReadSetting(kKcuSoundOn);
  g.SpeechSpeed = ReadSetting(kKcuSpeechSpeed);
  g.ExitCounter = 2;
  g.VoiceIndex = g.VoiceCount;
  platform::SpeechControl& sss = Program::Current().speech();
  try {
    sss.Select(g.VoiceIndex);
  } catch (const platform::PlatformError&) {
    // No voice at all: the tutor stays silent rather than refusing to start.
  }
  // A stored level far outside 1..10 must not overflow the rate.
  const std::int64_t rate = static_cast<std::int64_t>(g.SpeechSpeed) * 20 + 30;
  sss.SetSpeed(static_cast<int>(std::clamp<std::int64_t>(rate, INT32_MIN, INT32_MAX)));
}

void ShowMissingFile(const Bytes& name) {
  ShowMsgNaming("Thi\xc9u file " + name + " trong th\x9f m\xfc" "c ", G().AppPath, kMissingFileMessageMs);
}

const char* MissingStoreFile(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    long long length = 0;
    try {
      length = platform::FileLen(G().AppPath + "\\" + name);
    } catch (const platform::PlatformError&) {
      // Missing, or nothing that can be read: the same to the learner.
    }
    if (length <= 0) return name;
  }
  return nullptr;
}

bool StoreReady(std::initializer_list<const char*> names) {
  const char* missing = MissingStoreFile(names);
  if (!missing) return true;
  ShowMissingFile(missing);
  return false;
}

std::int32_t ReadSetting(int record) {
  return platform::Runtime::Get().files().At(kFileKcu).GetLong(record);
}

void WriteSetting(int record, std::int32_t value) {
  platform::Runtime::Get().files().At(kFileKcu).PutLong(record, value);
}

bool TryWrite(const char* name, TellRefusal tell, const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::PlatformError& error) {
    std::vector<Bytes>& told = ModuleVars<DataFolderVars>().RefusalTold;
    if (tell == TellRefusal::kNever) return false;
    if (tell == TellRefusal::kOnce) {
      if (std::find(told.begin(), told.end(), name) != told.end()) return false;
      told.emplace_back(name);
    }
    // "Không ghi được file data.c: <reason>" (could not write the file).
    Bytes message = "Kh\xf4ng ghi \xf0\x9f\xa2" "c file " + Bytes(name + 1);
    if (!error.reason().empty()) message += ": " + error.reason();
    ShowMsg(message, kWriteRefusedMessageMs);
    return false;
  }
  return true;
}

bool SaveSetting(int record, std::int32_t value, TellRefusal tell) {
  return TryWrite("\\data.Kcu", tell, [&] { WriteSetting(record, value); });
}

}  // namespace lumeran
