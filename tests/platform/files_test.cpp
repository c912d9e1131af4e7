#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/file_size_limit.h"
#include "support/folder_holder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

template <typename Fn>
void ExpectError(ErrorKind kind, Fn&& fn) {
  try {
    fn();
    ADD_FAILURE() << "no error thrown";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), kind) << e.what();
  }
}

// A fresh folder per test, removed afterwards. Program paths are built the
// way the program builds them: AppPath & "\name".
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("files_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string AppPath(const std::string& name) const { return dir_.string() + "\\" + name; }
  fs::path Real(const std::string& name) const { return dir_ / name; }

  void WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream(Real(name), std::ios::binary) << bytes;
  }
  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(Real(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

// ---- paths -----------------------------------------------------------------

TEST_F(FilesTest, ResolvePathTurnsBackslashesAndKeepsCase) {
  EXPECT_EQ(ResolvePath("/tmp/app\\data.Kcu"), fs::path("/tmp/app/data.Kcu"));
  EXPECT_EQ(ResolvePath("/a\\sound\\12.wav"), fs::path("/a/sound/12.wav"));
  EXPECT_EQ(ResolvePath("/a\\\xC0\xE9.txt").string(), "/a/\xC0\xE9.txt");

  WriteRaw("DataS", "x");
  EXPECT_TRUE(FileExists(AppPath("DataS")));
  EXPECT_FALSE(FileExists(AppPath("datas")));
}

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  fs::create_directories(Real("sound"));
  WriteRaw("Yes1", "");
  EXPECT_TRUE(FileExists(AppPath("Yes1")));  // an empty marker exists
  EXPECT_FALSE(FileExists(AppPath("sound")));
  EXPECT_FALSE(FileExists(AppPath("missing")));
  EXPECT_FALSE(FileExists(AppPath("Yes1\\below")));
  EXPECT_FALSE(FileExists("C:\\WINDOWS\\speech\\spchtel.dll"));
}

TEST_F(FilesTest, KillDeletesFilesOnly) {
  WriteRaw("data.c", "abc");
  Kill(AppPath("data.c"));
  EXPECT_FALSE(fs::exists(Real("data.c")));
  ExpectError(ErrorKind::kFileNotFound, [&] { Kill(AppPath("data.c")); });
  fs::create_directories(Real("folder"));
  ExpectError(ErrorKind::kFileIo, [&] { Kill(AppPath("folder")); });
  EXPECT_TRUE(fs::is_directory(Real("folder")));
}

// ---- RecordFile ------------------------------------------------------------

TEST_F(FilesTest, OpeningAMissingFileCreatesItEmptyAndReadsZeroPastTheEnd) {
  for (int len : {1, 2, 4, 8, 24}) {
    SCOPED_TRACE("record length " + std::to_string(len));
    const std::string name = "new" + std::to_string(len);
    RecordFile f;
    f.Open(AppPath(name), len);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(fs::is_regular_file(Real(name)));
    EXPECT_EQ(f.LengthBytes(), 0);
    EXPECT_FALSE(f.Eof());

    EXPECT_EQ(f.GetByte(1), 0);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.GetRecord(7), std::string(static_cast<std::size_t>(len), '\0'));
    EXPECT_TRUE(f.Eof());
    if (len >= 2) {
      EXPECT_EQ(f.GetInt(3), 0);
    }
    if (len >= 4) {
      EXPECT_EQ(f.GetLong(3), 0);
    }
    // Reading never extends the file.
    EXPECT_EQ(f.LengthBytes(), 0);
    f.Close();
    EXPECT_EQ(fs::file_size(Real(name)), 0u);
  }
}

// Content the program only reads: a missing file is not made in the folder,
// reads as empty and refuses writes; an existing one opens as usual.
TEST_F(FilesTest, AMissingFileOpenedToReadAsEmptyIsNotCreated) {
  RecordFile f;
  f.Open(AppPath("data.bt"), 4, Missing::kReadAsEmpty);
  EXPECT_TRUE(f.IsOpen());
  EXPECT_FALSE(fs::exists(Real("data.bt")));
  EXPECT_EQ(f.LengthBytes(), 0);
  EXPECT_EQ(f.GetLong(1), 0);
  EXPECT_TRUE(f.Eof());
  ExpectError(ErrorKind::kFileIo, [&] { f.PutLong(1, 7); });
  EXPECT_FALSE(fs::exists(Real("data.bt")));
  f.Close();
  EXPECT_FALSE(f.IsOpen());

  WriteRaw("data.vbt", std::string("\x05\x00\x00\x00", 4));
  FileTable table;
  EXPECT_EQ(table.Open(3, AppPath("data.vbt"), 4, Missing::kReadAsEmpty).GetLong(1), 5);
  EXPECT_TRUE(table.Open(4, AppPath("data.bt"), 1, Missing::kReadAsEmpty).IsOpen());
  EXPECT_FALSE(fs::exists(Real("data.bt")));
}

TEST_F(FilesTest, FileLenGivesTheBytesOfAFile) {
  WriteRaw("data.Muc", "abc");
  WriteRaw("Yes1", "");
  EXPECT_EQ(FileLen(AppPath("data.Muc")), 3);
  EXPECT_EQ(FileLen(AppPath("Yes1")), 0);
  ExpectError(ErrorKind::kFileNotFound, [&] { FileLen(AppPath("data.bt")); });
  fs::create_directories(Real("sound"));
  ExpectError(ErrorKind::kFileIo, [&] { FileLen(AppPath("sound")); });
}

TEST_F(FilesTest, RecordsOfEachLengthReadFromTheirOffset) {
  // 48 bytes 0x01..0x30.
  std::string bytes;
  for (int i = 1; i <= 48; ++i) bytes += static_cast<char>(i);
  WriteRaw("f", bytes);
  struct Case {
    int len;
    long long rec;
    std::string record;  // expected raw bytes
    bool eof;
  };
  const Case cases[] = {
      {1, 1, "\x01", false},
      {1, 48, "\x30", false},
      {1, 49, std::string(1, '\0'), true},
      {2, 3, "\x05\x06", false},
      {2, 24, "\x2F\x30", false},
      {4, 2, "\x05\x06\x07\x08", false},
      {4, 12, "\x2D\x2E\x2F\x30", false},
      {4, 13, std::string(4, '\0'), true},
      {8, 6, "\x29\x2A\x2B\x2C\x2D\x2E\x2F\x30", false},
      {24, 2, bytes.substr(24), false},
      // Partly past the end: the missing bytes read as 0.
      {24, 3, std::string(24, '\0'), true},
      {8, 6, bytes.substr(40), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("len " + std::to_string(c.len) + " rec " + std::to_string(c.rec));
    RecordFile f;
    f.Open(AppPath("f"), c.len);
    EXPECT_EQ(f.GetRecord(c.rec), c.record);
    EXPECT_EQ(f.Eof(), c.eof);
  }

  RecordFile f;
  f.Open(AppPath("f"), 4);
  EXPECT_EQ(f.GetLong(1), 0x04030201);
  EXPECT_EQ(f.GetInt(2), 0x0605);
  EXPECT_EQ(f.GetByte(3), 0x09);
  EXPECT_FALSE(f.Eof());
  EXPECT_EQ(f.LengthBytes(), 48);
}

TEST_F(FilesTest, ARecordPartlyPastTheEndReadsZerosThere) {
  WriteRaw("f", "\x11\x22\x33\x44\x55\x66");  // record 2 of length 4 is half there
  RecordFile f;
  f.Open(AppPath("f"), 4);
  EXPECT_EQ(f.GetLong(2), 0x6655);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.GetLong(1), 0x44332211);
  EXPECT_FALSE(f.Eof());  // a read within the file clears it
}

TEST_F(FilesTest, RecordsReadInARunAreTheRecordsReadOneByOne) {
  std::string bytes(150003, '\0');  // 18,750 records and three bytes of one more
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 5);
  WriteRaw("data.mtd", bytes);
  RecordFile f;
  f.Open(AppPath("data.mtd"), 8);
  f.PutLong(9000, -7);  // a write the run must see, inside a block not cached
  struct Run {
    long long first, count;
    bool past_end;
  };
  // Within a block, across blocks, up to the end, partly and wholly past it.
  const Run runs[] = {{1, 3, false}, {8000, 400, false}, {18741, 10, false}, {18750, 2, true}, {18800, 5, true}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.first);
    std::string run(static_cast<std::size_t>(r.count * 8), 'x');
    f.GetRecords(r.first, r.count, run.data());
    EXPECT_EQ(f.Eof(), r.past_end);
    std::string one_by_one;
    for (long long i = 0; i < r.count; ++i) one_by_one += f.GetRecord(r.first + i);
    EXPECT_EQ(run, one_by_one);
  }
  // A missing file opened to read as empty reads zeros.
  RecordFile absent;
  absent.Open(AppPath("missing.mtd"), 8, Missing::kReadAsEmpty);
  std::string run(16, 'x');
  absent.GetRecords(1, 2, run.data());
  EXPECT_EQ(run, std::string(16, '\0'));
  EXPECT_TRUE(absent.Eof());
  ExpectError(ErrorKind::kInvalidCall, [&] { f.GetRecords(0, 1, run.data()); });
}

TEST_F(FilesTest, AWholeFileIsReadAsItIsOrFailsByItsKind) {
  const std::string bytes = std::string("a\r\nb\0c", 7) + std::string(100000, 'z');
  WriteRaw("datatu.txt", bytes);
  EXPECT_EQ(std::string_view(ReadWholeFile(AppPath("datatu.txt"))), bytes);
  WriteRaw("empty.txt", "");
  EXPECT_EQ(std::string_view(ReadWholeFile(AppPath("empty.txt"))), "");
  ExpectError(ErrorKind::kFileNotFound, [&] { ReadWholeFile(AppPath("missing.txt")); });
  fs::create_directory(Real("folder.txt"));
  ExpectError(ErrorKind::kFileIo, [&] { ReadWholeFile(AppPath("folder.txt")); });
}

TEST_F(FilesTest, IntegersAreSignedLittleEndian) {
  RecordFile f;
  f.Open(AppPath("n"), 4);
  f.PutLong(1, -2);
  f.PutLong(2, 0x12345678);
  f.Close();
  EXPECT_EQ(ReadRaw("n"), std::string("\xFE\xFF\xFF\xFF\x78\x56\x34\x12", 8));

  RecordFile g;
  g.Open(AppPath("i"), 2);
  g.PutInt(1, -32768);
  g.PutInt(2, 300);
  EXPECT_EQ(g.GetInt(1), -32768);
  EXPECT_EQ(g.GetInt(2), 300);
  EXPECT_EQ(ReadRaw("i"), std::string("\x00\x80\x2C\x01", 4));
}

TEST_F(FilesTest, WritesExtendWithZerosAndNeverTruncate) {
  RecordFile f;
  f.Open(AppPath("data.Kcu"), 4);
  f.PutLong(4, 7);  // the sound settings write records 2 and 4 first
  EXPECT_EQ(f.LengthBytes(), 16);
  EXPECT_EQ(fs::file_size(Real("data.Kcu")), 16u);
  EXPECT_EQ(f.GetLong(1), 0);
  EXPECT_EQ(f.GetLong(4), 7);
  f.PutLong(2, 1);
  EXPECT_EQ(f.LengthBytes(), 16);
  f.PutLong(6, 3);
  EXPECT_EQ(f.LengthBytes(), 24);
  f.Close();
  EXPECT_EQ(ReadRaw("data.Kcu"),
            std::string("\0\0\0\0\1\0\0\0\0\0\0\0\7\0\0\0\0\0\0\0\3\0\0\0", 24));

  // A narrow value written into a wide record still makes the record whole
  // and leaves the rest of an existing record alone.
  RecordFile w;
  w.Open(AppPath("data.c"), 24);
  w.PutRecord(1, std::string(24, 'x'));
  w.PutByte(1, 'A');
  w.PutByte(3, 'B');
  EXPECT_EQ(w.LengthBytes(), 72);
  EXPECT_EQ(w.GetRecord(1), "A" + std::string(23, 'x'));
  EXPECT_EQ(w.GetRecord(3), "B" + std::string(23, '\0'));
  // Short record data is padded with zeros; long data is refused.
  w.PutRecord(2, "word");
  EXPECT_EQ(w.GetRecord(2), "word" + std::string(20, '\0'));
  ExpectError(ErrorKind::kInvalidCall, [&] { w.PutRecord(2, std::string(25, 'y')); });
}

TEST_F(FilesTest, WritesAreSeenByLaterReadsThroughTheCache) {
  // Large enough for several cache blocks.
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  WriteRaw("data.av", bytes);

  RecordFile f;
  f.Open(AppPath("data.av"), 1);
  // Load blocks first, then overwrite inside them, across a block boundary
  // and past the end.
  for (long long rec : {1LL, 65536LL, 65537LL, 200000LL, 300000LL}) {
    EXPECT_EQ(f.GetByte(rec), static_cast<std::uint8_t>(bytes[rec - 1]));
  }
  f.PutByte(65536, 0xAB);
  f.PutByte(65537, 0xCD);
  f.PutByte(250000, 0xEF);  // a block not loaded yet
  f.PutByte(300005, 0x42);  // past the end: 4 zero bytes before it
  EXPECT_EQ(f.GetByte(65536), 0xAB);
  EXPECT_EQ(f.GetByte(65537), 0xCD);
  EXPECT_EQ(f.GetByte(250000), 0xEF);
  EXPECT_EQ(f.GetByte(300000), static_cast<std::uint8_t>(bytes[299999]));
  EXPECT_EQ(f.GetByte(300001), 0);
  EXPECT_FALSE(f.Eof());
  EXPECT_EQ(f.GetByte(300005), 0x42);
  EXPECT_EQ(f.GetByte(300006), 0);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.LengthBytes(), 300005);

  // The bytes reached the file at once, before Close.
  const std::string on_disk = ReadRaw("data.av");
  ASSERT_EQ(on_disk.size(), 300005u);
  EXPECT_EQ(static_cast<unsigned char>(on_disk[65535]), 0xAB);
  EXPECT_EQ(static_cast<unsigned char>(on_disk[249999]), 0xEF);
  EXPECT_EQ(on_disk.substr(300000, 4), std::string(4, '\0'));

  // A record spanning a block boundary reads whole after a write into it.
  RecordFile h;
  h.Open(AppPath("data.av"), 6);
  const long long span = 65536 / 6 + 1;  // bytes 65532..65537: across the boundary
  const std::string before = h.GetRecord(span);
  h.PutRecord(span, "ABCDEF");
  EXPECT_EQ(h.GetRecord(span), "ABCDEF");
  EXPECT_NE(before, "ABCDEF");
}

TEST_F(FilesTest, BadRecordNumbersAndClosedFilesFail) {
  RecordFile f;
  ExpectError(ErrorKind::kInvalidCall, [&] { f.GetByte(1); });
  ExpectError(ErrorKind::kInvalidCall, [&] { f.LengthBytes(); });
  f.Open(AppPath("f"), 2);
  ExpectError(ErrorKind::kInvalidCall, [&] { f.GetInt(0); });
  ExpectError(ErrorKind::kInvalidCall, [&] { f.PutInt(-1, 5); });
  ExpectError(ErrorKind::kInvalidCall, [&] { f.GetLong(1); });  // wider than the record
  ExpectError(ErrorKind::kInvalidCall, [&] { f.Open(AppPath("g"), 2); });
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  ExpectError(ErrorKind::kInvalidCall, [&] { f.PutInt(1, 5); });
  // Reopening after Close works and sees the file anew.
  f.Open(AppPath("f"), 2);
  EXPECT_EQ(f.LengthBytes(), 0);
}

TEST_F(FilesTest, OpenFailsWhenTheFileCannotBeCreated) {
  RecordFile f;
  ExpectError(ErrorKind::kFileIo, [&] { f.Open(AppPath("no_folder\\data.vt"), 4); });
  EXPECT_FALSE(f.IsOpen());
  fs::create_directories(Real("folder"));
  ExpectError(ErrorKind::kFileIo, [&] { f.Open(AppPath("folder"), 4); });
  ExpectError(ErrorKind::kInvalidCall, [&] { f.Open(AppPath("x"), 0); });
}

TEST_F(FilesTest, ReadOnlyFilesOpenForReadingOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to any file";
  WriteRaw("ro", "\x05\x00\x00\x00");
  fs::permissions(Real("ro"), fs::perms::owner_read);
  RecordFile f;
  f.Open(AppPath("ro"), 4);
  EXPECT_EQ(f.GetLong(1), 5);
  ExpectError(ErrorKind::kFileIo, [&] { f.PutLong(1, 6); });
  try {
    f.PutLong(1, 6);
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.reason(), "Permission denied") << "why the file could not be opened for writing";
  }
  EXPECT_EQ(f.GetLong(1), 5);
}

TEST_F(FilesTest, ARefusedWriteGivesTheSystemsReasonAndLeavesNoPieceOfARecord) {
  struct Case {
    const char* name;
    std::function<void(RecordFile&)> write;
  };
  const Case cases[] = {
      // The record's bytes pass the limit part of the way.
      {"whole record", [](RecordFile& f) { f.PutRecord(2, std::string(24, 'x')); }},
      // The value fits, the rest of its new record does not.
      {"narrow value", [](RecordFile& f) { f.PutLong(2, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("data.c", std::string(24, 'w'));
    RecordFile f;
    f.Open(AppPath("data.c"), 24);
    {
      testsupport::FileSizeLimit limit(30);
      try {
        c.write(f);
        ADD_FAILURE() << "the write went through";
      } catch (const PlatformError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::kFileIo);
        EXPECT_EQ(e.reason(), "File too large");
      }
    }
    EXPECT_EQ(ReadRaw("data.c"), std::string(24, 'w'));
    EXPECT_EQ(f.LengthBytes(), 24);
    EXPECT_EQ(f.GetRecord(2), std::string(24, '\0'));
    // Once the system allows it the same write goes through.
    c.write(f);
    EXPECT_EQ(fs::file_size(Real("data.c")), 48u);
  }
}

// ---- FileTable -------------------------------------------------------------

TEST_F(FilesTest, FileTableNumbersOpenFiles) {
  FileTable t;
  EXPECT_FALSE(t.IsOpen(1));
  ExpectError(ErrorKind::kInvalidCall, [&] { t.At(1); });

  RecordFile& a = t.Open(1, AppPath("data.vt"), 4);
  a.PutLong(1, 99);
  EXPECT_TRUE(t.IsOpen(1));
  EXPECT_EQ(&t.At(1), &a);
  EXPECT_EQ(t.At(1).GetLong(1), 99);
  ExpectError(ErrorKind::kInvalidCall, [&] { t.Open(1, AppPath("other"), 4); });
  EXPECT_EQ(t.At(1).RecordLength(), 4);  // the first opening stays

  // A failed opening leaves the number free.
  ExpectError(ErrorKind::kFileIo, [&] { t.Open(2, AppPath("missing\\x"), 4); });
  EXPECT_FALSE(t.IsOpen(2));
  t.Open(2, AppPath("data.av"), 1);

  ExpectError(ErrorKind::kInvalidCall, [&] { t.Open(0, AppPath("z"), 1); });
  ExpectError(ErrorKind::kInvalidCall, [&] { t.Open(512, AppPath("z"), 1); });

  t.Close(1);
  EXPECT_FALSE(t.IsOpen(1));
  t.Close(1);   // not open: nothing happens
  t.Close(77);  // never opened
  t.Close(-3);  // not a number of the table
  EXPECT_TRUE(t.IsOpen(2));
  t.Open(1, AppPath("data.vt"), 4);  // the number can be used again
  EXPECT_EQ(t.At(1).GetLong(1), 99);

  t.CloseAll();
  EXPECT_FALSE(t.IsOpen(1));
  EXPECT_FALSE(t.IsOpen(2));
}

// ---- LineReader ------------------------------------------------------------

TEST_F(FilesTest, LineReaderSplitsAtCrLfAndLoneCr) {
  struct Case {
    const char* label;
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"lone LF stays", "one\ntwo\r\nthree", {"one\ntwo", "three"}},
      {"no final terminator", "one\r\ntwo", {"one", "two"}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"only a terminator", "\r\n", {""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF first", "\nx", {"\nx"}},
      {"high bytes", "\xC0\xE9\xA0\r\n", {"\xC0\xE9\xA0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteRaw("datatu.txt", c.content);
    LineReader r;
    r.Open(AppPath("datatu.txt"));
    std::vector<std::string> got;
    std::string line;
    EXPECT_EQ(r.Eof(), c.lines.empty());
    while (r.ReadLine(line)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
    EXPECT_TRUE(r.Eof());
    EXPECT_FALSE(r.ReadLine(line));
  }
}

TEST_F(FilesTest, LineReaderEofAfterTheLastLine) {
  WriteRaw("t", "a\r\nb\r\n");
  LineReader r;
  r.Open(AppPath("t"));
  std::string line;
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_FALSE(r.Eof());
  ASSERT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, "b");
  EXPECT_TRUE(r.Eof());
}

TEST_F(FilesTest, LineReaderMissingFile) {
  LineReader r;
  ExpectError(ErrorKind::kFileNotFound, [&] { r.Open(AppPath("datatuD.txt")); });
  ExpectError(ErrorKind::kFileNotFound, [&] { r.Open(AppPath("nofolder\\datatuD.txt")); });
  fs::create_directories(Real("folder"));
  ExpectError(ErrorKind::kFileIo, [&] { r.Open(AppPath("folder")); });
}

// ---- WriteFileAtomically ---------------------------------------------------

TEST_F(FilesTest, WriteFileAtomicallyReplacesAndLeavesNoTemporary) {
  WriteFileAtomically(AppPath("settings"), "first");
  EXPECT_EQ(ReadRaw("settings"), "first");
  WriteFileAtomically(AppPath("settings"), std::string("sec\0nd", 6));
  EXPECT_EQ(ReadRaw("settings"), std::string("sec\0nd", 6));
  WriteFileAtomically(AppPath("settings"), "");
  EXPECT_EQ(ReadRaw("settings"), "");

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings"});
}

TEST_F(FilesTest, WriteFileAtomicallyFailureKeepsTheOldContent) {
  WriteRaw("keep", "old");
  // The target is a folder: the rename fails, the temporary goes away.
  fs::create_directories(Real("dir"));
  fs::create_directories(Real("dir/inside"));
  ExpectError(ErrorKind::kFileIo, [&] { WriteFileAtomically(AppPath("dir"), "new"); });
  ExpectError(ErrorKind::kFileIo, [&] { WriteFileAtomically(AppPath("nofolder\\keep"), "x"); });
  EXPECT_EQ(ReadRaw("keep"), "old");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2);  // "keep" and "dir", no temporary
}

// ---- RecordFile::Replace ----------------------------------------------------

TEST_F(FilesTest, AReplacedRecordFileGoesOnWithTheNewFileWithoutOpeningIt) {
  WriteRaw("data.c", std::string(48, 'o'));
  fs::permissions(Real("data.c"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  RecordFile f;
  f.Open(AppPath("data.c"), 24);
  ASSERT_EQ(f.GetRecord(2), std::string(24, 'o'));  // cached before the replacement
  {
    // Not one descriptor is left once the replacement began: nothing may
    // need opening after the old file is gone.
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowest_free + 1);
    ::setrlimit(RLIMIT_NOFILE, &none);
    const int taken = ::dup(0);  // the last one: the temporary file's own
    ExpectError(ErrorKind::kFileIo, [&] { f.Replace(std::string(24, 'n')); });
    ::close(taken);
    EXPECT_EQ(ReadRaw("data.c"), std::string(48, 'o')) << "refused: the old file stays whole";
    EXPECT_EQ(f.GetRecord(1), std::string(24, 'o')) << "and open";
    f.Replace(std::string(24, 'n'));
    ::setrlimit(RLIMIT_NOFILE, &old);
  }
  EXPECT_EQ(ReadRaw("data.c"), std::string(24, 'n'));
  EXPECT_EQ(f.LengthBytes(), 24);
  EXPECT_EQ(f.GetRecord(1), std::string(24, 'n'));
  EXPECT_EQ(f.GetRecord(2), std::string(24, '\0')) << "the old file's cache is gone";
  f.PutRecord(2, std::string(24, 'w'));
  EXPECT_EQ(ReadRaw("data.c"), std::string(24, 'n') + std::string(24, 'w')) << "writes reach the new file";
  EXPECT_EQ(fs::status(Real("data.c")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    // Cut short by a file-size limit: the old file stays whole and open.
    testsupport::FileSizeLimit limit(30);
    ExpectError(ErrorKind::kFileIo, [&] { f.Replace(std::string(72, 'x')); });
  }
  EXPECT_EQ(ReadRaw("data.c"), std::string(24, 'n') + std::string(24, 'w'));
  EXPECT_EQ(f.GetRecord(2), std::string(24, 'w'));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"data.c"}) << "no temporary file is left";
}

// ---- leftovers ------------------------------------------------------------

TEST_F(FilesTest, OnlyTheLeftoversOfAKilledReplacementAreRemoved) {
  WriteRaw("data.c", "old words");
  // A writer killed between its temporary file and the rename: the file-size
  // limit's signal ends it in the middle of writing the new list.
  const pid_t writer = ::fork();
  if (writer == 0) {
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    try {
      WriteFileAtomically(AppPath("data.c"), std::string(100, 'n'));
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed: " << status;
  std::string killed;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename() != "data.c") killed = e.path().filename().string();
  ASSERT_EQ(killed.rfind("data.c.tmp-" + MachineTag() + "-", 0), 0u) << "named for this machine: " << killed;

  // Leftovers of another machine and of a tutor that named no machine.
  const std::vector<std::string> others_leftovers = {"data.c.tmp-Lab-PC-07-Ab12cd", "data.c.tmp-Ab12cd"};
  for (const std::string& name : others_leftovers) WriteRaw(name, "half a list");
  // Names that only look like a leftover, and a folder and a link that have
  // a leftover's name.
  const std::vector<std::string> others = {"data.c",           "data.c.tmp-",        "data.c.tmp-ab12",
                                           "data.c.tmp-ab1234x", "data.c.tmp-ab.123", "data.cc.tmp-ab1234",
                                           "words.tmp-ab1234", "xdata.c.tmp-ab1234", "data.c.tmp-pc 1-ab1234",
                                           "data.c.tmp--ab1234"};
  for (const std::string& name : others)
    if (name != "data.c") WriteRaw(name, "keep");
  fs::create_directories(Real("data.c.tmp-dir123"));
  fs::create_symlink(Real("data.c"), Real("data.c.tmp-lnk123"));
  auto names = [this] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> kept = others;
  kept.push_back("data.c.tmp-dir123");
  kept.push_back("data.c.tmp-lnk123");

  // Where only this machine's tutors are kept out, only this machine's
  // leftover goes.
  RemoveLeftoverTemporaries(AppPath("data.c"), Leftovers::kThisMachines);
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), others_leftovers.begin(), others_leftovers.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);

  // Where every tutor is kept out, every leftover goes.
  RemoveLeftoverTemporaries(AppPath("data.c"), Leftovers::kAll);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names(), kept);
  EXPECT_EQ(ReadRaw("data.c"), "old words");
  EXPECT_EQ(ReadRaw("data.c.tmp-ab12"), "keep");
}

// ---- FolderLock ------------------------------------------------------------

TEST_F(FilesTest, OneProgramAtATimeHoldsAFolderUntilItEndsHoweverItEnds) {
  const std::string folder = dir_.string();
  const std::string file = AppPath("data.Kcu");
  FolderLock mine;
  EXPECT_EQ(mine.Lock(file, false), FolderLock::Outcome::kUnavailable) << "a missing file without create";
  EXPECT_TRUE(fs::is_empty(dir_)) << "is not made";
  EXPECT_EQ(mine.reach(), FolderLock::Reach::kNone);
  {
    testsupport::FolderHolder other(folder);
    EXPECT_EQ(mine.Lock(file, false), FolderLock::Outcome::kHeldElsewhere);
    EXPECT_FALSE(mine.Held());
    other.Kill();  // a crash: the holder never lets go itself
  }
  EXPECT_EQ(mine.Lock(file, false), FolderLock::Outcome::kHeld);
  EXPECT_EQ(mine.reach(), FolderLock::Reach::kEveryMachine) << "a local disk";
  EXPECT_EQ(mine.Lock(file, false), FolderLock::Outcome::kHeld) << "a holder keeps what it holds";
  FolderLock again;
  EXPECT_EQ(again.Lock(file, true), FolderLock::Outcome::kHeldElsewhere);

  // The holder's own reads and writes of the file, through another
  // descriptor that it then closes, neither wait for the lock nor end it.
  {
    RecordFile settings;
    settings.Open(file, 4);
    settings.PutLong(19, 7);
    EXPECT_EQ(settings.GetLong(19), 7);
  }
  EXPECT_EQ(again.Lock(file, false), FolderLock::Outcome::kHeldElsewhere);
  EXPECT_EQ(ReadRaw("data.Kcu").size(), 76u) << "the lock adds nothing to the file";

  // A program the holder starts does not go on holding the folder once the
  // holder lets go. The pipe closes when the started program has replaced
  // the copy of the holder it began as.
  int started[2];
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  const pid_t sleeper = ::fork();
  if (sleeper == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(started[1]);
  char byte;
  EXPECT_EQ(::read(started[0], &byte, 1), 0);
  ::close(started[0]);
  mine.Release();
  EXPECT_EQ(mine.reach(), FolderLock::Reach::kNone);
  EXPECT_EQ(again.Lock(file, false), FolderLock::Outcome::kHeld);
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);

  FolderLock nowhere;
  EXPECT_EQ(nowhere.Lock(AppPath("missing\\data.Kcu"), true), FolderLock::Outcome::kUnavailable);
  fs::create_directories(Real("folder"));
  EXPECT_EQ(nowhere.Lock(AppPath("folder"), true), FolderLock::Outcome::kUnavailable);
}

TEST(FolderLockReach, FollowsWhereTheFileSystemKeepsItsLocks) {
  using Reach = FolderLock::Reach;
  struct Case {
    long long type;
    const char* options;
    Reach reach;
  };
  const Case cases[] = {
      {0xEF53, "rw,relatime,rw,errors=remount-ro", Reach::kEveryMachine},  // ext4
      {0x01021994, "rw,nosuid", Reach::kEveryMachine},                       // tmpfs
      {0x6969, "rw,relatime,rw,vers=4.2,hard,proto=tcp,local_lock=none", Reach::kEveryMachine},
      {0x6969, "rw,vers=3,nolock,proto=tcp", Reach::kThisMachine},
      {0x6969, "rw,vers=3,local_lock=posix", Reach::kThisMachine},
      {0x6969, "rw,vers=3,local_lock=all", Reach::kThisMachine},
      {0x6969, "rw,vers=3,local_lock=flock", Reach::kEveryMachine},  // only flock locks stay here
      {0x6969, "rw,nolocks", Reach::kEveryMachine},
      {0xFF534D42, "rw,relatime,vers=3.1.1,cache=strict", Reach::kEveryMachine},  // cifs
      {0xFE534D42, "rw", Reach::kEveryMachine},                                   // smb3
      {0xFF534D42, "rw,vers=3.0,nobrl", Reach::kThisMachine},
      {0x65735546, "rw,user_id=0,group_id=0", Reach::kThisMachine},  // sshfs and other FUSE
      {0x01021997, "rw,trans=virtio", Reach::kThisMachine},          // 9p
      {0x0000517B, "rw", Reach::kThisMachine},                       // the old smbfs
  };
  for (const Case& c : cases)
    EXPECT_EQ(FolderLock::ReachOf(c.type, c.options), c.reach) << std::hex << c.type << " " << c.options;
}

// ---- processes -------------------------------------------------------------

TEST_F(FilesTest, StartingAMissingProgramFails) {
  RealProcessStarter starter;
  ExpectError(ErrorKind::kFileNotFound, [&] { starter.Start(AppPath("s1.exe"), 2); });
  ExpectError(ErrorKind::kFileNotFound,
              [&] { starter.Start("C:\\windows\\explorer.exe /e,C:\\windows\\fonts", 0); });
}

TEST_F(FilesTest, StartingAProgramRunsItWithItsArguments) {
  // A script that records its arguments; started detached, so wait for it.
  const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + Real("ran").string() +
                             ".part\"\nmv \"" + Real("ran").string() + ".part\" \"" +
                             Real("ran").string() + "\"\n";
  WriteRaw("s3.exe", script);
  fs::permissions(Real("s3.exe"), fs::perms::owner_all);
  RealProcessStarter starter;
  starter.Start(AppPath("s3.exe") + " /a b", 2);
  for (int i = 0; i < 500 && !fs::exists(Real("ran")); ++i) ::usleep(10000);
  EXPECT_EQ(ReadRaw("ran"), "/a|b|");
}

}  // namespace
}  // namespace platform
