// Files of the program: random-access record files, text files read line by
// line, existence, deletion, atomic replacement and starting other programs.
//
// The program names its files as AppPath & "\name", with backslashes; every
// function here takes such a program path and resolves it with ResolvePath.
// Names are case-sensitive on Linux and are used exactly as given.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"
#include "platform/types.h"

namespace platform {

// The program path as a file-system path: every backslash becomes '/', all
// other bytes (case included) pass through unchanged.
std::filesystem::path ResolvePath(std::string_view program_path);

// True when the path exists and is not a folder; false on any error.
bool FileExists(std::string_view program_path);

// The length of a file in bytes: kFileNotFound when it does not exist,
// kFileIo when it cannot be looked at or is a folder.
long long FileLen(std::string_view program_path);

// The whole file in one sized read: kFileNotFound when it does not exist,
// kFileIo when it cannot be read or is no regular file.
LargeBytes ReadWholeFile(std::string_view program_path);

// Whether opening a record file may create it.
enum class Missing { kCreate, kReadAsEmpty };

// Deletes a file: kFileNotFound when it does not exist, kFileIo when it
// cannot be deleted (a folder, no permission).
void Kill(std::string_view program_path);

// Writes `bytes` to a temporary file in the target's folder, syncs it to disk
// and renames it over the target, so the target holds either its old content
// or the complete new one, never a part. kFileIo on failure (no temporary file
// is left behind then). The temporary file is named as the target followed by
// ".tmp-", this machine's name (MachineTag), "-" and six letters or digits.
void WriteFileAtomically(std::string_view program_path, std::string_view bytes);

// This machine's name as the temporary files carry it: the host name with
// every character other than a letter, a digit, '.', '_' or '-' turned into
// '_', at most 40 characters ("host" when the system gives none).
std::string MachineTag();

// Which temporary files of a target a start may take for leftovers.
enum class Leftovers {
  kAll,            // every one, whoever made it (no other program can be writing the target)
  kThisMachines,   // only those named with this machine's name
};

// Removes what WriteFileAtomically (or RecordFile::Replace) leaves of the
// target's temporary files when the program is stopped before its rename
// (killed, power lost): the regular files in the target's folder named as
// the target followed by ".tmp-", a machine's name and "-" (with kAll, also
// without), and six letters or digits. The target itself and every other
// name stay. A leftover that cannot be removed stays too (no error). Run it
// only while no program that `which` takes in may be writing the target
// (see FolderLock).
void RemoveLeftoverTemporaries(std::string_view program_path, Leftovers which);

// Keeps other programs out of a folder: an exclusive lock on one byte, far
// past any record, of a file of the folder that is never renamed or
// replaced, held from Lock until the object is destroyed or Release. It is
// an open-file-description lock (fcntl F_OFD_SETLK), so the system drops it
// when the holder ends however it ends (a crash, a kill), closing another
// descriptor of the same file keeps it, the programs the holder starts do
// not inherit it, and a network file system that keeps locks on its server
// (NFS, SMB) forwards it there, so that programs on other machines see it.
class FolderLock {
 public:
  enum class Outcome {
    kHeld,           // this object holds the lock
    kHeldElsewhere,  // another open of the file holds it: another program
    kUnavailable,    // the file cannot be opened for writing (missing, a read-only
                     // folder) or the file system gives no lock
  };
  // Which programs a lock held keeps out, by what the folder's file system
  // does with locks.
  enum class Reach {
    kNone,          // no lock held
    kThisMachine,   // only the programs of this machine: the file system keeps
                    // locks on this machine (sshfs and other FUSE file systems,
                    // NFS mounted nolock or local_lock, SMB mounted nobrl, other
                    // network and cluster file systems)
    kEveryMachine,  // every program that reaches the folder: a local disk (its
                    // NFS and SMB servers lock the same files), or NFS or SMB
                    // whose server keeps the locks
  };
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Tries once, without waiting, to lock the file `program_path`; with
  // `create` a missing file is created empty. When this object already holds
  // a lock it is kept and kHeld is returned.
  Outcome Lock(std::string_view program_path, bool create);
  bool Held() const { return fd_ >= 0; }
  Reach reach() const { return reach_; }
  void Release();

  // What a lock reaches on a file system of the type statfs gives, mounted
  // with these options (the mount's and the file system's, comma-separated).
  static Reach ReachOf(long long fs_type, std::string_view mount_options);

 private:
  int fd_ = -1;
  Reach reach_ = Reach::kNone;
};

// A random-access file of fixed-length records numbered from 1; record r
// occupies the bytes record_length * (r - 1) onwards. Integers are
// little-endian.
//
// Reads see the file as if it went on with zero bytes forever: a record that
// lies (wholly or partly) past the end reads those bytes as 0 and sets Eof();
// a read that lies within the file clears it. Reads are served from a cache of
// 64 KiB blocks loaded on first use, so reading byte by byte at arbitrary
// positions costs no system call once a block is in memory.
//
// Writes go to the operating system at once (no buffering in the process, so
// a crash of the program loses nothing), update the cache, and extend the
// file with zero bytes when the record lies past the end; the file is never
// truncated. Writes do not change Eof(). A write the system refuses (a full
// disk, a file-size limit, a read-only file) throws kFileIo with the
// system's reason() and leaves the file as long as it was before, with no
// piece of the record at its end.
//
// Every member but Open and IsOpen throws kInvalidCall on a closed file;
// record numbers below 1 throw kInvalidCall, and so does reading or writing
// a value wider than the record length (GetLong on 2-byte records).
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for reading and writing, creating the file empty when it is missing.
  // kFileIo when it cannot be opened or created (missing folder, a folder of
  // that name). An existing file that may only be read is opened read-only;
  // writing to it then throws kFileIo, giving as reason() why it could not be
  // opened for writing. kInvalidCall when record_length < 1 or
  // this object is already open.
  //
  // With Missing::kReadAsEmpty a missing file is not created: it is open as
  // an empty file that cannot be written (kFileIo), and nothing appears in
  // the folder.
  void Open(std::string_view program_path, int record_length, Missing missing = Missing::kCreate);
  void Close();

  // Replaces the file by one that holds exactly `bytes`: they go to a
  // temporary file in its folder (named as WriteFileAtomically names its
  // own), synced to disk and renamed over the file, and the record file goes
  // on with the new file through the temporary file's own descriptor, so
  // nothing needs opening once the old file is gone. The new file keeps the
  // old one's permissions; one this program may not write refuses writes as
  // Open's does. kFileIo with the system's reason() when the system refuses
  // any step (a full disk, a file-size limit, no descriptor left, a
  // read-only folder): the old file stays whole and open, and no temporary
  // file is left.
  void Replace(std::string_view bytes);
  bool IsOpen() const { return fd_ >= 0 || absent_; }

  // The first 4 / 2 / 1 bytes of record `rec`.
  std::int32_t GetLong(long long rec);
  std::int16_t GetInt(long long rec);
  std::uint8_t GetByte(long long rec);
  // The whole record, record_length bytes.
  Bytes GetRecord(long long rec);
  // Records first .. first + count - 1 back to back into `out` (count *
  // record_length bytes), as that many GetRecord calls would give them; read
  // straight from the file, not kept in the cache.
  void GetRecords(long long first, long long count, char* out);

  // Write the value's bytes at the start of record `rec` (the rest of the
  // record is left as it is, or zero when the record is new).
  void PutLong(long long rec, std::int32_t value);
  void PutInt(long long rec, std::int16_t value);
  void PutByte(long long rec, std::uint8_t value);
  // Writes the record; shorter data is padded with zero bytes, longer data
  // throws kInvalidCall.
  void PutRecord(long long rec, std::string_view bytes);

  // Whether the last read met the end of the file.
  bool Eof() const { return eof_; }
  long long LengthBytes() const;
  int RecordLength() const { return record_length_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static constexpr int kBlockShift = 16;
  static constexpr long long kBlockSize = 1LL << kBlockShift;

  void CheckOpen() const;
  long long Offset(long long rec, int width) const;
  const char* Block(long long index);
  void Read(long long offset, long long n, char* out);
  void Write(long long offset, const char* data, long long n, long long record_end);

  int fd_ = -1;
  // Why the file could only be opened for reading (an errno), 0 when it may
  // be written.
  int read_only_error_ = 0;
  bool absent_ = false;  // open on a missing file, read as empty
  int record_length_ = 0;
  long long length_ = 0;
  bool eof_ = false;
  std::filesystem::path path_;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// The program's numbered open files (#1 to #511).
class FileTable {
 public:
  static constexpr int kMaxNumber = 511;

  // kInvalidCall when the number is outside 1..511 or already open; failures
  // of RecordFile::Open propagate and leave the number free.
  RecordFile& Open(int number, std::string_view program_path, int record_length,
                   Missing missing = Missing::kCreate);
  // kInvalidCall when the number is not open.
  RecordFile& At(int number);
  bool IsOpen(int number) const;
  // Closing a number that is not open does nothing.
  void Close(int number);
  void CloseAll();

 private:
  std::array<std::unique_ptr<RecordFile>, kMaxNumber + 1> files_;
};

// A text file read line by line. The file is read whole when opened. A line
// ends at CR LF or at a lone CR; a lone LF is part of the line. The terminator
// is not returned; a last line without one is returned, and a final
// terminator gives no extra empty line (an empty file has no lines).
class LineReader {
 public:
  LineReader() = default;
  ~LineReader() { Close(); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // kFileNotFound when the file is missing, kFileIo when it cannot be read.
  // The file is mapped, not copied: the headword list is read at every start.
  void Open(std::string_view program_path);
  // The next line, or false at the end of the file.
  bool ReadLine(Bytes& line);
  bool Eof() const { return pos_ >= data_.size(); }
  // The bytes of the file.
  std::size_t Size() const { return data_.size(); }
  void Close();

 private:
  std::string_view data_;
  void* mapping_ = nullptr;
  std::size_t pos_ = 0;
};

// Starts another program without waiting for it.
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // `window_style` is the window state the program asked for (0 hidden,
  // 1 normal, 2 minimised, ...).
  virtual void Start(std::string_view program_path, int window_style) = 0;
};

// Starts the program detached, directly (never through a shell). When the
// whole program path names no file, the longest part before a blank that
// names one is the program and the words after it are its arguments, as a
// command line. kFileNotFound when no program file exists, kFileIo when it
// cannot be started. The window style is not applied: the window manager
// decides how a started program shows.
class RealProcessStarter : public ProcessStarter {
 public:
  void Start(std::string_view program_path, int window_style) override;
};

}  // namespace platform
