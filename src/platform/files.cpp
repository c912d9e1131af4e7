#include "platform/files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/errors.h"

namespace platform {

namespace {

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
  std::string msg = std::string(what) + " \"" + path.string() + "\"";
  if (err != 0) msg += ": " + std::generic_category().message(err);
  return msg;
}

[[noreturn]] void Fail(ErrorKind kind, const std::filesystem::path& path, const char* what,
                       int err) {
  throw PlatformError(kind, Describe(path, what, err),
                      err != 0 ? std::generic_category().message(err) : std::string());
}

[[noreturn]] void InvalidCall(const std::string& what) {
  throw PlatformError(ErrorKind::kInvalidCall, what);
}

bool WriteAll(int fd, const char* data, std::size_t n, off_t offset) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, data, n, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
    offset += w;
  }
  return true;
}

void StoreLittleEndian(char* out, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t LoadLittleEndian(const char* in, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  }
  return v;
}

}  // namespace

// ---- paths -----------------------------------------------------------------

std::filesystem::path ResolvePath(std::string_view program_path) {
  std::string s(program_path);
  std::replace(s.begin(), s.end(), '\\', '/');
  return std::filesystem::path(std::move(s));
}

bool FileExists(std::string_view program_path) {
  std::error_code ec;
  const auto st = std::filesystem::status(ResolvePath(program_path), ec);
  if (ec) return false;
  return std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

long long FileLen(std::string_view program_path) {
  const auto path = ResolvePath(program_path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    Fail(err == ENOENT || err == ENOTDIR ? ErrorKind::kFileNotFound : ErrorKind::kFileIo, path, "cannot look at", err);
  }
  if (S_ISDIR(st.st_mode)) Fail(ErrorKind::kFileIo, path, "a folder, not a file:", 0);
  return static_cast<long long>(st.st_size);
}

void Kill(std::string_view program_path) {
  const auto path = ResolvePath(program_path);
  if (::unlink(path.c_str()) == 0) return;
  const int err = errno;
  Fail(err == ENOENT || err == ENOTDIR ? ErrorKind::kFileNotFound : ErrorKind::kFileIo, path,
       "cannot delete", err);
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

bool IsTagChar(unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-'; }

// Writes `bytes` to a new temporary file of the target, syncs it and renames
// it over the target. Returns the temporary file's descriptor, open for
// reading and writing and now the target's, when `keep`; otherwise -1. On
// failure nothing is left behind and kFileIo is thrown.
int ReplaceThroughTemporary(const std::filesystem::path& path, std::string_view bytes, bool keep) {
  std::string tmpl = path.string() + ".tmp-" + MachineTag() + "-XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) Fail(ErrorKind::kFileIo, path, "cannot create a temporary file for", errno);

  // Keep the permissions of the file being replaced; a new file gets the
  // usual rw-r--r--.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;

  int err = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes.data(), bytes.size(), 0) || ::fsync(fd) != 0) err = errno;
  if (!keep && ::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    if (keep) ::close(fd);
    ::unlink(tmpl.c_str());
    Fail(ErrorKind::kFileIo, path, "cannot write", err);
  }
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return keep ? fd : -1;
}

// The options of the mount that holds an open file, the mount's own and its
// file system's, comma-separated; empty when they cannot be found.
std::string MountOptionsOf(int fd) {
  struct statx stx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) != 0 || (stx.stx_mask & STATX_MNT_ID) == 0) return {};
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // "ID PARENT MAJ:MIN ROOT POINT OPTIONS [FIELDS...] - TYPE SOURCE SUPEROPTIONS"
    std::istringstream fields(line);
    unsigned long long id = 0;
    if (!(fields >> id) || id != stx.stx_mnt_id) continue;
    std::string parent, device, root, point, options, word;
    fields >> parent >> device >> root >> point >> options;
    while (fields >> word && word != "-") {
    }
    std::string type, source, super_options;
    fields >> type >> source >> super_options;
    return options + "," + super_options;
  }
  return {};
}

bool HasOption(std::string_view options, std::string_view wanted) {
  std::size_t from = 0;
  while (from <= options.size()) {
    const std::size_t to = std::min(options.find(',', from), options.size());
    if (options.substr(from, to - from) == wanted) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace

std::string MachineTag() {
  char name[256] = {};
  std::string tag;
  if (::gethostname(name, sizeof name - 1) == 0) tag = name;
  for (char& c : tag)
    if (!IsTagChar(static_cast<unsigned char>(c))) c = '_';
  if (tag.size() > 40) tag.resize(40);
  return tag.empty() ? "host" : tag;
}

void WriteFileAtomically(std::string_view program_path, std::string_view bytes) {
  ReplaceThroughTemporary(ResolvePath(program_path), bytes, false);
}

void RemoveLeftoverTemporaries(std::string_view program_path, Leftovers which) {
  const auto path = ResolvePath(program_path);
  const std::string prefix = path.filename().string() + ".tmp-";
  const std::string mine = MachineTag();
  // The names a replacement gives: the prefix, a machine's name and "-"
  // (none before the machines were named), and the six letters or digits of
  // mkostemp.
  auto is_temporary = [&](const std::string& name) {
    if (name.size() < prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    if (!std::all_of(rest.end() - 6, rest.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) return false;
    if (rest.size() == 6) return which == Leftovers::kAll;
    if (rest.size() < 8 || rest[rest.size() - 7] != '-') return false;
    const std::string tag = rest.substr(0, rest.size() - 7);
    if (!std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return IsTagChar(c); })) return false;
    return which == Leftovers::kAll || tag == mine;
  };
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (is_temporary(it->path().filename().string()) && it->is_regular_file(type_ec) && !it->is_symlink(type_ec))
      leftovers.push_back(it->path());
  }
  for (const auto& leftover : leftovers) ::unlink(leftover.c_str());
}

LargeBytes ReadWholeFile(std::string_view program_path) {
  const auto path = ResolvePath(program_path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    Fail(err == ENOENT || err == ENOTDIR ? ErrorKind::kFileNotFound : ErrorKind::kFileIo, path, "cannot open", err);
  }
  struct stat st {};
  const int stat_err = ::fstat(fd, &st) != 0 ? errno : 0;
  if (stat_err != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Fail(ErrorKind::kFileIo, path, stat_err != 0 ? "cannot read" : "not a regular file:", stat_err);
  }
  LargeBytes data(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), '\0');
  std::size_t got = 0;
  char more[4096];
  for (;;) {
    // Into the room the file's size asked for, then (a file that grew since
    // it was looked at) on to its new end.
    const bool room = got < data.size();
    const ssize_t n = room ? ::read(fd, data.data() + got, data.size() - got) : ::read(fd, more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      Fail(ErrorKind::kFileIo, path, "cannot read", err);
    }
    if (n == 0) break;
    if (!room) data.append(more, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

// ---- FolderLock --------------------------------------------------------------

namespace {
// Far past every record of the settings file, so that a server that enforces
// byte-range locks (SMB) never refuses a read or write of a record for it.
constexpr off_t kLockedByte = off_t{1} << 30;
}  // namespace

FolderLock::Reach FolderLock::ReachOf(long long fs_type, std::string_view options) {
  switch (static_cast<std::uint32_t>(fs_type)) {
    case NFS_SUPER_MAGIC:
      // The client keeps the locks itself when told so.
      return HasOption(options, "nolock") || HasOption(options, "local_lock=posix") ||
                     HasOption(options, "local_lock=all")
                 ? Reach::kThisMachine
                 : Reach::kEveryMachine;
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
      return HasOption(options, "nobrl") ? Reach::kThisMachine : Reach::kEveryMachine;
    // Network and cluster file systems whose locks this program cannot know
    // to reach the other machines: FUSE (sshfs keeps them on this machine),
    // the old smbfs, 9P, AFS, Coda, NCP, Ceph, GFS2, OCFS2, OrangeFS, Lustre.
    case FUSE_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case NCP_SUPER_MAGIC:
    case 0x00C36400:  // Ceph
    case 0x01161970:  // GFS2
    case OCFS2_SUPER_MAGIC:
    case 0x19830326:  // OrangeFS
    case 0x0BD00BD0:  // Lustre
      return Reach::kThisMachine;
    default:
      return Reach::kEveryMachine;
  }
}

FolderLock::Outcome FolderLock::Lock(std::string_view program_path, bool create) {
  if (fd_ >= 0) return Outcome::kHeld;
  const auto path = ResolvePath(program_path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return Outcome::kUnavailable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Outcome::kUnavailable;
  }
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = kLockedByte;
  byte.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &byte);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    return err == EAGAIN || err == EACCES ? Outcome::kHeldElsewhere : Outcome::kUnavailable;
  }
  struct statfs fs {};
  fd_ = fd;
  reach_ = ::fstatfs(fd, &fs) == 0 ? ReachOf(static_cast<long long>(fs.f_type), MountOptionsOf(fd))
                                   : Reach::kThisMachine;
  return Outcome::kHeld;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing its only descriptor drops the lock
  fd_ = -1;
  reach_ = Reach::kNone;
}

// ---- RecordFile ------------------------------------------------------------

RecordFile::~RecordFile() { Close(); }

void RecordFile::Open(std::string_view program_path, int record_length, Missing missing) {
  if (IsOpen()) InvalidCall("record file already open: " + path_.string());
  if (record_length < 1) InvalidCall("record length must be at least 1");
  const auto path = ResolvePath(program_path);

  int read_only_error = 0;
  const int create = missing == Missing::kCreate ? O_CREAT : 0;
  int fd = ::open(path.c_str(), O_RDWR | create | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ENOENT && !create) {
    absent_ = true;
    read_only_error_ = 0;
    record_length_ = record_length;
    length_ = 0;
    eof_ = false;
    path_ = path;
    blocks_.clear();
    return;
  }
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    read_only_error = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(ErrorKind::kFileIo, path, "cannot open", read_only_error);
  }
  if (fd < 0) Fail(ErrorKind::kFileIo, path, "cannot open", errno);

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(ErrorKind::kFileIo, path, "cannot open", err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Fail(ErrorKind::kFileIo, path, "not a regular file:", 0);
  }

  fd_ = fd;
  read_only_error_ = read_only_error;
  record_length_ = record_length;
  length_ = static_cast<long long>(st.st_size);
  eof_ = false;
  path_ = path;
  blocks_.clear();
  blocks_.resize(static_cast<std::size_t>((length_ + kBlockSize - 1) / kBlockSize));
}

void RecordFile::Replace(std::string_view bytes) {
  CheckOpen();
  const int fd = ReplaceThroughTemporary(path_, bytes, true);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  absent_ = false;
  // As Open: a file this program may not write refuses writes.
  read_only_error_ = ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
  length_ = static_cast<long long>(bytes.size());
  eof_ = false;
  blocks_.clear();
  blocks_.resize(static_cast<std::size_t>((length_ + kBlockSize - 1) / kBlockSize));
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  read_only_error_ = 0;
  absent_ = false;
  length_ = 0;
  eof_ = false;
  blocks_.clear();
  blocks_.shrink_to_fit();
}

void RecordFile::CheckOpen() const {
  if (!IsOpen()) InvalidCall("record file not open");
}

long long RecordFile::LengthBytes() const {
  CheckOpen();
  return length_;
}

long long RecordFile::Offset(long long rec, int width) const {
  CheckOpen();
  if (rec < 1) InvalidCall("record number must be at least 1: " + path_.string());
  if (width > record_length_) InvalidCall("value wider than the record: " + path_.string());
  // Guard the multiplication; offsets beyond 2^62 are nonsense anyway.
  if (rec - 1 > (1LL << 62) / record_length_) InvalidCall("record number too large");
  return (rec - 1) * record_length_;
}

// The cached block `index` (which lies within the file), loaded on first use.
// Bytes of the block past the end of the file are zero.
const char* RecordFile::Block(long long index) {
  auto& block = blocks_[static_cast<std::size_t>(index)];
  if (!block) {
    auto data = std::make_unique<char[]>(static_cast<std::size_t>(kBlockSize));  // zeroed
    const long long start = index * kBlockSize;
    const long long want = std::min(kBlockSize, length_ - start);
    long long got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd_, data.get() + got, static_cast<std::size_t>(want - got),
                                static_cast<off_t>(start + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(ErrorKind::kFileIo, path_, "cannot read", errno);
      }
      if (n == 0) break;  // shrunk behind our back: the rest stays zero
      got += n;
    }
    block = std::move(data);
  }
  return block.get();
}

void RecordFile::Read(long long offset, long long n, char* out) {
  eof_ = offset + n > length_;
  while (n > 0) {
    if (offset >= length_) {
      std::memset(out, 0, static_cast<std::size_t>(n));
      return;
    }
    const long long in_block = offset & (kBlockSize - 1);
    const long long take = std::min({n, kBlockSize - in_block, length_ - offset});
    std::memcpy(out, Block(offset >> kBlockShift) + in_block, static_cast<std::size_t>(take));
    out += take;
    offset += take;
    n -= take;
  }
}

void RecordFile::Write(long long offset, const char* data, long long n, long long record_end) {
  if (absent_) Fail(ErrorKind::kFileIo, path_, "missing, so not written:", 0);
  // The system's reason why the file was opened for reading only.
  if (read_only_error_ != 0) Fail(ErrorKind::kFileIo, path_, "cannot write", read_only_error_);
  // A write the system refuses part of the way (a full disk, a file-size
  // limit) must not leave a piece of a record at the end: the file goes back
  // to its length before the write.
  auto refuse = [this](const char* what) {
    const int err = errno;
    while (::ftruncate(fd_, static_cast<off_t>(length_)) != 0 && errno == EINTR) {
    }
    Fail(ErrorKind::kFileIo, path_, what, err);
  };
  if (!WriteAll(fd_, data, static_cast<std::size_t>(n), static_cast<off_t>(offset))) refuse("cannot write");
  // A value narrower than its record still makes the whole record exist.
  if (record_end > std::max(length_, offset + n)) {
    if (::ftruncate(fd_, static_cast<off_t>(record_end)) != 0) refuse("cannot extend");
  }
  // Update the blocks already cached; blocks not yet loaded will read the new
  // bytes from the file. Loaded blocks hold zeros past the old end, which is
  // what the file now holds in any gap.
  for (long long pos = offset, left = n; left > 0;) {
    const long long index = pos >> kBlockShift;
    const long long in_block = pos & (kBlockSize - 1);
    const long long take = std::min(left, kBlockSize - in_block);
    if (index < static_cast<long long>(blocks_.size()) && blocks_[static_cast<std::size_t>(index)]) {
      std::memcpy(blocks_[static_cast<std::size_t>(index)].get() + in_block,
                  data + (pos - offset), static_cast<std::size_t>(take));
    }
    pos += take;
    left -= take;
  }
  length_ = std::max({length_, offset + n, record_end});
  blocks_.resize(static_cast<std::size_t>((length_ + kBlockSize - 1) / kBlockSize));
}

std::int32_t RecordFile::GetLong(long long rec) {
  char buf[4];
  Read(Offset(rec, 4), 4, buf);
  return static_cast<std::int32_t>(LoadLittleEndian(buf, 4));
}

std::int16_t RecordFile::GetInt(long long rec) {
  char buf[2];
  Read(Offset(rec, 2), 2, buf);
  return static_cast<std::int16_t>(LoadLittleEndian(buf, 2));
}

std::uint8_t RecordFile::GetByte(long long rec) {
  const long long offset = Offset(rec, 1);
  // The hot path of decoding coded text: one byte from a cached block.
  if (offset < length_) {
    eof_ = false;
    return static_cast<std::uint8_t>(
        Block(offset >> kBlockShift)[offset & (kBlockSize - 1)]);
  }
  eof_ = true;
  return 0;
}

Bytes RecordFile::GetRecord(long long rec) {
  const long long offset = Offset(rec, 0);
  Bytes out(static_cast<std::size_t>(record_length_), '\0');
  Read(offset, record_length_, out.data());
  return out;
}

void RecordFile::GetRecords(long long first, long long count, char* out) {
  const long long offset = Offset(first, 0);
  if (count < 0 || count > ((1LL << 62) - offset) / record_length_) InvalidCall("record count out of range");
  const long long n = count * record_length_;
  eof_ = offset + n > length_;
  // Writes go to the file at once, so the file itself is as current as the
  // cache; bytes past its end (or cut off meanwhile) read as 0.
  long long got = 0;
  const long long want = std::clamp(length_ - offset, 0LL, n);
  while (fd_ >= 0 && got < want) {
    const ssize_t r = ::pread(fd_, out + got, static_cast<std::size_t>(want - got), static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(ErrorKind::kFileIo, path_, "cannot read", errno);
    }
    if (r == 0) break;
    got += r;
  }
  std::memset(out + got, 0, static_cast<std::size_t>(n - got));
}

void RecordFile::PutLong(long long rec, std::int32_t value) {
  const long long offset = Offset(rec, 4);
  char buf[4];
  StoreLittleEndian(buf, static_cast<std::uint32_t>(value), 4);
  Write(offset, buf, 4, offset + record_length_);
}

void RecordFile::PutInt(long long rec, std::int16_t value) {
  const long long offset = Offset(rec, 2);
  char buf[2];
  StoreLittleEndian(buf, static_cast<std::uint16_t>(value), 2);
  Write(offset, buf, 2, offset + record_length_);
}

void RecordFile::PutByte(long long rec, std::uint8_t value) {
  const long long offset = Offset(rec, 1);
  const char b = static_cast<char>(value);
  Write(offset, &b, 1, offset + record_length_);
}

void RecordFile::PutRecord(long long rec, std::string_view bytes) {
  const long long offset = Offset(rec, 0);
  if (static_cast<long long>(bytes.size()) > record_length_) {
    InvalidCall("data longer than the record: " + path_.string());
  }
  Bytes record(bytes);
  record.resize(static_cast<std::size_t>(record_length_), '\0');
  Write(offset, record.data(), record_length_, offset + record_length_);
}

// ---- FileTable -------------------------------------------------------------

namespace {
void CheckNumber(int number) {
  if (number < 1 || number > FileTable::kMaxNumber) {
    InvalidCall("bad file number " + std::to_string(number));
  }
}
}  // namespace

RecordFile& FileTable::Open(int number, std::string_view program_path, int record_length, Missing missing) {
  CheckNumber(number);
  auto& slot = files_[static_cast<std::size_t>(number)];
  if (slot) InvalidCall("file number " + std::to_string(number) + " already open");
  auto file = std::make_unique<RecordFile>();
  file->Open(program_path, record_length, missing);
  slot = std::move(file);
  return *slot;
}

RecordFile& FileTable::At(int number) {
  CheckNumber(number);
  auto& slot = files_[static_cast<std::size_t>(number)];
  if (!slot) InvalidCall("file number " + std::to_string(number) + " not open");
  return *slot;
}

bool FileTable::IsOpen(int number) const {
  return number >= 1 && number <= kMaxNumber && files_[static_cast<std::size_t>(number)];
}

void FileTable::Close(int number) {
  if (number >= 1 && number <= kMaxNumber) files_[static_cast<std::size_t>(number)].reset();
}

void FileTable::CloseAll() {
  for (auto& f : files_) f.reset();
}

// ---- LineReader ------------------------------------------------------------

void LineReader::Open(std::string_view program_path) {
  Close();
  const auto path = ResolvePath(program_path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    Fail(err == ENOENT || err == ENOTDIR ? ErrorKind::kFileNotFound : ErrorKind::kFileIo, path,
         "cannot open", err);
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const auto size = static_cast<std::size_t>(regular && st.st_size > 0 ? st.st_size : 0);
  void* m = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
  const int err = errno;
  ::close(fd);
  if (!regular || m == MAP_FAILED) {
    Fail(ErrorKind::kFileIo, path, regular ? "cannot read" : "not a regular file", regular ? err : 0);
  }
  mapping_ = m;
  data_ = std::string_view(static_cast<const char*>(m), m ? size : 0);
  pos_ = 0;
}

bool LineReader::ReadLine(Bytes& line) {
  if (pos_ >= data_.size()) return false;
  const char* begin = data_.data() + pos_;
  const std::size_t left = data_.size() - pos_;
  const void* cr = std::memchr(begin, '\r', left);
  if (!cr) {
    line.assign(begin, left);
    pos_ = data_.size();
    return true;
  }
  const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
  line.assign(begin, len);
  pos_ += len + 1;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return true;
}

void LineReader::Close() {
  if (mapping_) ::munmap(mapping_, data_.size());
  mapping_ = nullptr;
  data_ = {};
  pos_ = 0;
}

// ---- RealProcessStarter ----------------------------------------------------

void RealProcessStarter::Start(std::string_view program_path, int /*window_style*/) {
  std::string_view program = program_path;
  std::string_view rest;
  if (!FileExists(program)) {
    // Read it as a command line: the longest part before a blank that names a
    // file is the program.
    bool found = false;
    for (std::size_t at = program_path.rfind(' '); at != std::string_view::npos && at > 0;
         at = program_path.rfind(' ', at - 1)) {
      if (FileExists(program_path.substr(0, at))) {
        program = program_path.substr(0, at);
        rest = program_path.substr(at + 1);
        found = true;
        break;
      }
    }
    if (!found) {
      Fail(ErrorKind::kFileNotFound, ResolvePath(program_path), "no program", 0);
    }
  }
  const auto path = ResolvePath(program);
  QStringList args;
  std::size_t from = 0;
  while (from < rest.size()) {
    const std::size_t to = std::min(rest.find(' ', from), rest.size());
    if (to > from) {
      const auto word = rest.substr(from, to - from);
      args << QFile::decodeName(QByteArray(word.data(), static_cast<qsizetype>(word.size())));
    }
    from = to + 1;
  }
  if (!QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(path.string())),
                               args)) {
    Fail(ErrorKind::kFileIo, path, "cannot start", 0);
  }
}

}  // namespace platform
