/*
 * Exercises the preference stores, the file-based one above all, and the JSON codec. The file
 * tests plant or save content in a folder of their own, open a store on it, then check its keys,
 * the captured log and what lies on disk. One store at a time holds a file's lock, so scopes and
 * child processes decide who may save. Where a child holds a store, a pipe tells the parent that
 * it is open, and a child that ends by itself uses _exit so it does not run the parent's cleanup.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/log/log.h"
#include "platform/store/file_preference_store.h"
#include "platform/store/json_codec.h"
#include "platform/store/preference_store.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Goes round the store so that a test can plant broken content. The parent folder must exist: a
// failed open passes silently.
void WriteRaw(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sorted because a directory iterator gives no fixed order; subfolders are listed too.
std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder per test, removed afterwards.
class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep runs that share a temporary folder apart.
    _dir = (fs::path(::testing::TempDir()) / ("crease_store_" + std::to_string(::getpid()) + "_" + info->name())).string();
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _path = _dir + "/prefs.json";
  }
  void TearDown() override {
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  std::string _dir;
  std::string _path;
};

TEST(MemoryPreferenceStore, KeepsTextsUnderKeysInKeyOrder) {
  MemoryPreferenceStore store;
  EXPECT_FALSE(store.Get("a"));
  store.Set("b", "2");
  store.Set("a", "1");
  // Replaces the earlier text, so "b" is still listed once, and after "a" although it was added
  // first.
  store.Set("b", "3");
  EXPECT_EQ(store.Get("b"), "3");
  EXPECT_TRUE(store.Has("a"));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(store.Delete("a"));
  EXPECT_FALSE(store.Delete("a"));
  EXPECT_FALSE(store.Has("a"));
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.SaveCount(), 1);
}

TEST_F(FileStoreTest, SavedTextsReadBackExactlyInANewStore) {
  // Mixes escaped quotes and backslashes with a raw newline, a raw tab and multi-byte UTF-8
  // characters, so an escaping slip in either direction changes the text.
  const std::string tricky = "{\"a\":\"quote \\\" slash \\\\ \\n\"}\n\ttab \xC3\xA9\xE2\x82\xAC";
  {
    // The scope ends this store before the next one opens, so the second reads only what reached
    // the disk and finds the lock free.
    FilePreferenceStore store(_path);
    EXPECT_TRUE(store.Keys().empty());
    store.Set("UserData", R"({"CurrentLevel":3,"Gem":25,"IsFirstOpen":false,"IsAcceptGDPR":false})");
    store.Set("odd key \xE2\x9C\x93", tricky);
    store.Set("empty", "");
    store.Set("gone", "x");
    EXPECT_TRUE(store.Delete("gone"));
    ASSERT_TRUE(store.Save());
  }
  FilePreferenceStore again(_path);
  // Keys come back in byte order: the capital "U" sorts before the lower-case letters.
  EXPECT_EQ(again.Keys(), (std::vector<std::string>{"UserData", "empty", "odd key \xE2\x9C\x93"}));
  EXPECT_EQ(again.Get("UserData"), R"({"CurrentLevel":3,"Gem":25,"IsFirstOpen":false,"IsAcceptGDPR":false})");
  EXPECT_EQ(again.Get("odd key \xE2\x9C\x93"), tricky);
  // An empty text is still a stored value: a missing key would give no value at all, and that does
  // not compare equal to "".
  EXPECT_EQ(again.Get("empty"), "");
  EXPECT_FALSE(again.CorruptCopyPath());
}

TEST_F(FileStoreTest, NothingIsWrittenUntilASaveAndMissingFoldersAreCreatedPrivate) {
  const std::string nested = _dir + "/a/b/crease/prefs.json";
  FilePreferenceStore store(nested);
  EXPECT_TRUE(store.Save());  // no change: nothing to write
  EXPECT_FALSE(fs::exists(nested));
  store.Set("k", "v");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::exists(nested));
  struct stat st{};
  ASSERT_EQ(::stat(nested.c_str(), &st), 0);
  // The mask drops the file type bits. 0600 lets only the owner read and write; the folder's 0700
  // below adds the right to enter it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((_dir + "/a/b/crease").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The file and the lock the first save took once it had made the folder.
  EXPECT_EQ(FileNames(_dir + "/a/b/crease"), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

TEST_F(FileStoreTest, BadFileIsMovedAsideNotOverwritten) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"UserData\":\"{\\\"Gem\\\":1"},
      {"not an object", "[\"UserData\"]"},
      {"value not text", "{\"UserData\":{\"Gem\":1}}"},
      {"empty file", ""},
      {"invalid UTF-8", "{\"k\":\"\xFF\xFE\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting each case from an empty folder frees the aside name, so the number is 1 every time.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    WriteRaw(_path, c.text);
    // Must be in place before the store is built, because loading happens in the constructor and
    // that is where the error is logged.
    ScopedLogCapture log;
    FilePreferenceStore store(_path);
    EXPECT_TRUE(store.Keys().empty());
    ASSERT_TRUE(store.CorruptCopyPath());
    EXPECT_EQ(*store.CorruptCopyPath(), _path + ".corrupt-1");
    EXPECT_EQ(ReadAll(_path + ".corrupt-1"), c.text);
    ASSERT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_EQ(log.Sink().Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Texts()[0].find(_path + ".corrupt-1"), std::string::npos) << log.Texts()[0];

    store.Set("k", "v");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadAll(_path + ".corrupt-1"), c.text);
    // The first store still holds the lock, so this temporary one opens read-only; reading is
    // enough here, and the log was already counted above.
    EXPECT_EQ(FilePreferenceStore(_path).Get("k"), "v");
  }
}

TEST_F(FileStoreTest, EachBadFileGetsItsOwnAsideName) {
  WriteRaw(_path, "first");
  ScopedLogCapture log;
  { FilePreferenceStore store(_path); }
  // The first store is gone and its bad file now sits under ".corrupt-1", so this second bad file
  // has to take the next free number.
  WriteRaw(_path, "second");
  FilePreferenceStore store(_path);
  EXPECT_EQ(store.CorruptCopyPath(), _path + ".corrupt-2");
  EXPECT_EQ(ReadAll(_path + ".corrupt-1"), "first");
  EXPECT_EQ(ReadAll(_path + ".corrupt-2"), "second");
}

TEST_F(FileStoreTest, UnreadableFileIsKeptAside) {
  // A folder where the file should be cannot be read by anyone, the superuser included; a
  // file without read permission binds everyone else.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> makeUnreadable;
    bool needsNonRoot;
    const char* keptInside;  // a file the kept folder must still hold, if any
  };
  const Case cases[] = {
      {"a folder in place of the file",
       [](const std::string& path) {
         fs::create_directories(path);
         WriteRaw(path + "/inside", "kept");
       },
       false, "inside"},
      {"a file without read permission",
       [](const std::string& path) {
         WriteRaw(path, "{\"k\":\"v\"}");
         ::chmod(path.c_str(), 0);
       },
       true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Permission bits do not stop the superuser, so that case would load normally and prove
    // nothing.
    if (c.needsNonRoot && ::geteuid() == 0) continue;
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    c.makeUnreadable(_path);
    ScopedLogCapture log;
    FilePreferenceStore store(_path);
    EXPECT_EQ(store.CorruptCopyPath(), _path + ".corrupt-1");
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_NE(log.Texts()[0].find("cannot be read"), std::string::npos) << log.Texts()[0];
    // The path has to be free again, or the save below would meet the same obstacle.
    EXPECT_FALSE(fs::exists(_path));
    if (c.keptInside) {
      EXPECT_EQ(ReadAll(_path + ".corrupt-1/" + c.keptInside), "kept");
    }
    // The store starts empty and its first save writes a fresh file beside the kept one.
    store.Set("k", "new");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(_path).Get("k"), "new");
  }
}

TEST_F(FileStoreTest, SaveFailureIsReportedAndLeavesTheOldFile) {
  // A regular file where the folder should be: the save cannot succeed.
  WriteRaw(_dir + "/blocker", "x");
  ScopedLogCapture log;
  // Opening under an impossible folder logs nothing by itself: the single line counted below comes
  // from Save.
  FilePreferenceStore store(_dir + "/blocker/prefs.json");
  store.Set("k", "v");
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.Sink().Lines().size(), 1u);
  EXPECT_EQ(log.Sink().Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Texts()[0].find("could not be saved"), std::string::npos);
  EXPECT_EQ(ReadAll(_dir + "/blocker"), "x");

  std::string error;
  // Called directly, the writer hands its reason back through the error text.
  EXPECT_FALSE(WriteFileAtomically(_dir + "/blocker/x", "t", &error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

// Only temporary files that are provably stale go at load: those of a process that no longer
// runs, and nameless old ones; a save in flight of a running process stays.
TEST_F(FileStoreTest, OnlyProvablyStaleTemporaryFilesAreRemovedAtLoad) {
  // Forking a child that exits at once and reaping it gives a process id that was real but no
  // longer runs. Without waitpid the child would remain as a zombie and its id would still exist.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string ofGone = "prefs.json.tmp-" + std::to_string(gone) + "-abc123";
  // The parent of the test process stands in for another running process whose save is in flight.
  const std::string ofRunning = "prefs.json.tmp-" + std::to_string(::getppid()) + "-def456";
  WriteRaw(_path, "{\"k\":\"v\"}");
  WriteRaw(_dir + "/" + ofGone, "{\"k\":\"ha");
  WriteRaw(_dir + "/" + ofRunning, "{\"k\":\"in flight");
  WriteRaw(_path + ".tmp-old123", "{\"k\":\"ha");
  // Has no process id in its name and was written just now, so nothing proves it stale; the
  // "old123" file differs only by the modification time set back below.
  WriteRaw(_path + ".tmp-new123", "{\"k\":\"ha");
  WriteRaw(_dir + "/other.tmp-abc123", "kept");
  fs::last_write_time(_path + ".tmp-old123", fs::file_time_type::clock::now() - std::chrono::hours(2));
  FilePreferenceStore store(_path);
  EXPECT_EQ(store.Get("k"), "v");
  // "prefs.json.lock" is expected because opening the store creates it. "other.tmp-abc123" stays
  // since its name does not begin with that of the store's file.
  std::vector<std::string> kept{"other.tmp-abc123", "prefs.json", "prefs.json.lock", "prefs.json.tmp-new123", ofRunning};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FileNames(_dir), kept);
}

// A second store on a file that a first one holds reads it but saves nothing and says so; the
// lock goes with the first store, and a store that waits for it gets it.
TEST_F(FileStoreTest, ASecondStoreOnAHeldFileOpensReadOnlyOrWaitsForTheLock) {
  {
    FilePreferenceStore first(_path);
    first.Set("k", "v");
    ASSERT_TRUE(first.Save());
    ScopedLogCapture log;
    // Both stores live in one process, so the lock must tell stores apart and not just processes;
    // a classic POSIX record lock, which belongs to the process, would let the second one through.
    FilePreferenceStore second(_path);
    EXPECT_TRUE(second.IsReadOnly());
    EXPECT_FALSE(second.CanSave());
    EXPECT_EQ(second.Get("k"), "v");
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Sink().Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Texts()[0].find("another running copy of the game"), std::string::npos) << log.Texts()[0];
    second.Set("k", "lost");
    EXPECT_FALSE(second.Save());
    EXPECT_EQ(second.FailedSaves(), 1);
    EXPECT_NE(second.LastSaveError().find("is not saved"), std::string::npos) << second.LastSaveError();
    // Looks at the file itself, since the second store's own memory may well hold the unsaved
    // text.
    EXPECT_EQ(ReadAll(_path).find("lost"), std::string::npos);
  }
  FilePreferenceStore after(_path);
  EXPECT_FALSE(after.IsReadOnly());

  // A copy that lets the file go a little later: the waiting store gets the lock.
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(held[0]);
    // Opened before the byte goes through the pipe, so once the parent has read it the lock is
    // known to be taken.
    FilePreferenceStore store(_path + "2");
    const char tick = 1;
    if (::write(held[1], &tick, 1) != 1) ::_exit(1);
    // Holds the lock while the parent starts to wait. _exit then skips the store's destructor, and
    // the lock goes because the system closes the process's files.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::_exit(0);
  }
  ::close(held[1]);
  char tick = 0;
  // The parent has closed its copy of the write end, so a child that dies early makes this read
  // return 0 and fail instead of blocking for good.
  ASSERT_EQ(::read(held[0], &tick, 1), 1);
  ::close(held[0]);
  // Unlike the default open above, this one passes a wait, far longer than the child's 300 ms, and
  // so ends up with the lock.
  FilePreferenceStore waited(_path + "2", 30.0);
  EXPECT_FALSE(waited.IsReadOnly());
  waited.Set("k", "v");
  EXPECT_TRUE(waited.Save());
  ASSERT_EQ(::waitpid(other, nullptr, 0), other);
}

// Two copies of the game on one store: the first saves over and over while a second one keeps
// starting on the same file. The second must leave the first's saves in flight alone, and
// every save of the first must succeed.
TEST_F(FileStoreTest, ASecondCopyOnTheStoreLeavesTheFirstCopysSavesAlone) {
  std::string dir = _dir;
  // Uses the memory file system when it is there and writable, otherwise the fixture's folder. The
  // process id keeps parallel runs apart.
  if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) {
    dir = "/dev/shm/crease_store_two_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  const std::string path = dir + "/prefs.json";
  // TearDown removes only the fixture's folder, so this removes the other one, even when a failed
  // ASSERT returns early. The child leaves through _exit and so cannot delete the folder under the
  // parent.
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  // Comes to about 43 kB, which gives a second copy time to start while a save is being written.
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "value-" + std::to_string(i) + ";";

  int started[2];
  ASSERT_EQ(::pipe(started), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::close(started[0]);
    int failed = 0;
    {
      FilePreferenceStore store(path);
      const char tick = 1;
      if (::write(started[1], &tick, 1) != 1) ::_exit(100);
      for (int n = 0; n < 1500; ++n) {
        // The number at the end makes each text differ from the one before, so every Save has
        // something to write.
        store.Set("k", big + std::to_string(n));
        if (!store.Save()) ++failed;
      }
    }
    ::_exit(failed > 99 ? 99 : failed);
  }
  ::close(started[1]);
  char tick = 0;
  ASSERT_EQ(::read(started[0], &tick, 1), 1);
  ::close(started[0]);
  int status = 0, secondCopies = 0;
  // With WNOHANG the call returns 0 while the child still runs, so second copies open back to back
  // until the first has finished its saves.
  while (::waitpid(first, &status, WNOHANG) == 0) {
    // Collects the warning a store logs when it finds the file held, which would otherwise flood
    // the test output.
    ScopedLogCapture log;
    FilePreferenceStore second(path);
    ++secondCopies;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the first copy that failed, over " << secondCopies
                                    << " starts of a second copy";
  // Guards against an empty success: with hardly any second copies, the saves would not have been
  // put to the test.
  EXPECT_GT(secondCopies, 10);
}

TEST(FilePreferenceStore, DefaultPathFollowsTheUserDataFolder) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once because a later setenv or unsetenv may invalidate the text that getenv points
  // to. The pointers then serve only to tell whether a variable was set.
  const std::string xdg = oldXdg ? oldXdg : "", home = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", "/data/me", 1);
  ::setenv("HOME", "/home/me", 1);
  EXPECT_EQ(FilePreferenceStore::DefaultPath(), "/data/me/crease/prefs.json");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative folder counts as not set, so the path falls back to the one under HOME.
  EXPECT_EQ(FilePreferenceStore::DefaultPath(), "/home/me/.local/share/crease/prefs.json");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(FilePreferenceStore::DefaultPath(), "/home/me/.local/share/crease/prefs.json");
  ::unsetenv("HOME");
  // With neither variable there is no folder to build on, and the result is empty.
  EXPECT_EQ(FilePreferenceStore::DefaultPath(), "");

  // A variable that was not set at the start needs no step here, as both have just been unset.
  if (oldXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", home.c_str(), 1);
}

// A process killed at any moment of a save leaves the old text or the new one, never a torn or
// missing file. The child saves two large texts in turn; the parent kills it at seeded random
// moments and reloads.
TEST_F(FileStoreTest, KillDuringSaveLeavesOldOrNewNeverTorn) {
  // A kill does not depend on the disk: a memory file system keeps the rounds fast (a disk's
  // fsync would make each one wait for the device).
  std::string dir = _dir;
  if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) {
    dir = "/dev/shm/crease_store_kill_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  const std::string path = dir + "/prefs.json";
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};

  // The texts, about 44 kB and 48 kB, differ in length and from the first byte on, so a mixture or
  // a cut-off text equals neither.
  std::string oldText, newText;
  for (int i = 0; i < 5000; ++i) {
    oldText += "old-" + std::to_string(i) + ";";
    newText += "NEW+" + std::to_string(i * 7) + "|";
  }
  {
    // Gives round 0 a whole file to fall back on; the scope then frees the lock for the first
    // child.
    FilePreferenceStore store(path);
    store.Set("k", oldText);
    ASSERT_TRUE(store.Save());
  }

  // The fixed seed repeats the same list of waits in each run, though where in a save a kill lands
  // still depends on timing.
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> waitMicros(0, 4000);
  int sawOld = 0, sawNew = 0;
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      FilePreferenceStore store(path);
      // Begins with the text that is not on disk, so the first save already changes the file.
      bool writeNew = store.Get("k") != newText;
      // The bound is meant to be out of reach: the kill comes within milliseconds, and a child
      // that ends on its own fails the WIFSIGNALED check.
      for (int n = 0; n < 100000; ++n) {
        store.Set("k", writeNew ? newText : oldText);
        if (!store.Save()) ::_exit(3);
        writeNew = !writeNew;
        const char tick = 1;
        if (::write(pipeFds[1], &tick, 1) != 1) ::_exit(4);
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Wait for one complete save, so every kill lands in the middle of the save loop.
    char tick = 0;
    ASSERT_EQ(::read(pipeFds[0], &tick, 1), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(waitMicros(rng));
    // Spins instead of sleeping, because a sleep may overrun by more than the few microseconds
    // that tell one moment from another.
    while (std::chrono::steady_clock::now() < until) {
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    // Reaping before the reload matters: only then is the process surely gone, with its lock
    // released and its temporary file provably stale.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with status " << status;

    ScopedLogCapture log;
    FilePreferenceStore store(path);
    ASSERT_FALSE(store.CorruptCopyPath()) << "round " << round;
    auto text = store.Get("k");
    ASSERT_TRUE(text) << "round " << round;
    if (*text == oldText)
      ++sawOld;
    else if (*text == newText)
      ++sawNew;
    else
      FAIL() << "round " << round << ": torn text of " << text->size() << " bytes";
    // A kill must look like nothing out of the ordinary: no warning about a held lock and no
    // report of a bad file.
    EXPECT_TRUE(log.Texts().empty());
  }
  EXPECT_EQ(sawOld + sawNew, kRounds);
  // Both outcomes have to turn up, or the kills would have landed on one side only and shown
  // little.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  // The last load swept the temporary files of the killed saves.
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

// Members keep the order they were added in, so "Zeta" stays ahead of "Alpha", and no spaces are
// put between tokens.
TEST(JsonCodec, EncodesCompactlyInMemberOrder) {
  Json j = Json::object();
  j["Zeta"] = 1;
  j["Alpha"] = "a b";
  j["List"] = Json::array({1, 2});
  EXPECT_EQ(JsonCodec::Encode(j), R"({"Zeta":1,"Alpha":"a b","List":[1,2]})");
}

TEST(JsonCodec, DecodeKeepsDefaultsAndNamesTheFaultyMember) {
  // An empty errorPart goes with the cases that succeed. 5.0 passes as a whole number and 5.5 does
  // not; 4294967296 is 2 to the power 32, too large for 32 bits; a bad list entry is named with
  // its index.
  struct Case {
    const char* text;
    bool ok;
    const char* errorPart;
  } cases[] = {
      {R"({"n":5})", true, ""},
      {R"({"n":5.0})", true, ""},
      {R"({"n":null})", true, ""},
      {R"({"n":"5"})", false, "member \"n\": expected a 32-bit integer, found a string"},
      {R"({"n":5.5})", false, "member \"n\""},
      {R"({"n":4294967296})", false, "member \"n\""},
      {R"({"list":[1,"x"]})", false, "member \"list[1]\""},
      {R"({"when":"2026-12-17T00:00:00+07:00"})", true, ""},
      {R"({"when":"tomorrow"})", false, "member \"when\""},
      {R"([1])", false, "expected an object"},
      {R"({"n":)", false, "parse"},
  };
  struct Rec {
    int n = 9;
    std::vector<int> list{7};
    DateTime when;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto json = JsonCodec::Parse(c.text);
    std::string error;
    Rec rec;
    bool ok = false;
    if (json) {
      try {
        // Throws for "[1]" before a member is looked up. A member that is absent is no error:
        // {"n":5} has neither "list" nor "when" and still reaches ok = true.
        RequireJsonObject(*json, {});
        ReadJsonMember(*json, "n", rec.n);
        ReadJsonMember(*json, "list", rec.list);
        ReadJsonMember(*json, "when", rec.when);
        ok = true;
      } catch (const JsonCodecError& e) {
        error = e.what();
      }
    } else {
      // The first Parse was called without an error target, so malformed text is parsed again just
      // to fetch the message.
      JsonCodec::Parse(c.text, &error);
    }
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace crease
