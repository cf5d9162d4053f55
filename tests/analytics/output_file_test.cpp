/*
 * Checks that OutputFile shows a reader either the old content or the complete new one. Text goes
 * to Stream() after Open, and the target changes at Commit; an object destroyed before that leaves
 * the target alone. Pipes are the exception tested second: they are written into and stay pipes.
 */
#include "analytics/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace crease {
namespace {

namespace fs = std::filesystem;

// Reads until the end of the input, which for a pipe comes once the writing side is closed.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("crease_output_file_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(OutputFiles, AFileIsReplacedOnlyWhenCommittedAndNothingIsLeftBeside) {
  const fs::path page = dir / "report.html";
  std::ofstream(page) << "old";
  std::string error;
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(page.string(), error)) << error;
    file.Stream() << "half";
    EXPECT_EQ(Read(page), "old") << "a reader never sees half a file";
  }  // gone without Commit: abandoned
  EXPECT_EQ(Read(page), "old");
  OutputFile file;
  ASSERT_TRUE(file.Open(page.string(), error)) << error;
  file.Stream() << "new";
  ASSERT_TRUE(file.Commit(error)) << error;
  // `file` is still alive here, so it is Commit that puts the new content in place and not the
  // destructor.
  EXPECT_EQ(Read(page), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";

  OutputFile folder;
  EXPECT_FALSE(folder.Open(dir.string(), error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

TEST_F(OutputFiles, APipeOrDeviceIsWrittenIntoNotReplaced) {
  // Renaming a temporary over /dev/null would replace the device for everybody; a pipe shows
  // the same without touching the machine.
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing waits until somebody opens it for reading, so the reader needs a
  // thread of its own, started first.
  std::thread reader([&] { received = Read(pipe); });
  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(pipe.string(), error)) << error;
  EXPECT_NE(file.Folder(), dir) << "temporaries go elsewhere than beside a device";
  file.Stream() << "through the pipe";
  ASSERT_TRUE(file.Commit(error)) << error;
  // The reader ends when the pipe is closed. As `file` outlives this line, Commit must have closed
  // it. Joining also makes `received` ready to read.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(pipe));
}

}  // namespace
}  // namespace crease
