#include "QtProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "ProfileStoreContract.h"

namespace numbrado {
namespace {

namespace fs = std::filesystem;

// Points XDG_CONFIG_HOME (and HOME, so nothing can reach the real one) at a
// fresh temporary folder, and puts both back afterwards.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const QString& parent = QDir::tempPath())
      : dir_(parent + "/numbrado-test-XXXXXX") {
    Save("XDG_CONFIG_HOME", savedXdg_);
    Save("HOME", savedHome_);
    ::setenv("HOME", (Root() / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
  }
  ~ScopedConfigHome() {
    Restore("XDG_CONFIG_HOME", savedXdg_);
    Restore("HOME", savedHome_);
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  fs::path Root() const { return dir_.path().toStdString(); }
  fs::path Config() const { return Root() / "config"; }

 private:
  static void Save(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) ::setenv(name, saved->c_str(), 1); else ::unsetenv(name);
  }

  QTemporaryDir dir_;
  std::optional<std::string> savedXdg_, savedHome_;
};

class QtWorld : public ProfileWorld {
 public:
  std::unique_ptr<ProfileStore> Open(const std::string& applicationName) override {
    return std::make_unique<QtProfileStore>("Quillmoor", applicationName);
  }

 private:
  ScopedConfigHome home_;
};

INSTANTIATE_TEST_SUITE_P(Qt, ProfileStoreContract,
                         ::testing::Values(ProfileStoreKind{"Qt", [] { return std::make_unique<QtWorld>(); }}),
                         ProfileStoreKindName);

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

constexpr int kCannotDropRoot = 77;

std::int64_t ModifiedMs(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return -1;
  return std::int64_t{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Changes the file behind the store's back, as another program would. A
// reader that caches by size and modification time in milliseconds (as
// QSettings, which the earlier release used, does) would miss an edit of the
// same size dated the same millisecond as the version it holds; a kernel may
// date writes milliseconds apart by its coarse clock, the same. So the edit
// is made again until its date has moved on, as a real one's has: the store
// must see it either way.
void EditBehindTheStore(const fs::path& file, const std::string& text) {
  const std::int64_t before = ModifiedMs(file);
  WriteAll(file, text);
  while (ModifiedMs(file) == before) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WriteAll(file, text);
  }
}

// Runs body in a child process and gives its exit status; the child reports
// gtest failures on the shared output and exits 1 when there were any.
int RunInChild(const std::function<void()>& body, bool asNobody = false) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(kCannotDropRoot);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class QtProfileStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return home_.Config() / "Quillmoor" / "Numbrado.ini"; }

  ScopedConfigHome home_;
  QtProfileStore store_{"Quillmoor", "Numbrado"};
};

TEST_F(QtProfileStoreTest, NeedsNoApplicationObject) {
  // The store runs before (and without) any QCoreApplication: this whole
  // program has none.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_TRUE(store_.WriteInt("", "Polls", 3));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 3u);
}

TEST_F(QtProfileStoreTest, LivesInTheCompanyFolderOfTheConfigHome) {
  EXPECT_EQ(fs::path(store_.FilePath()), File());
  EXPECT_FALSE(fs::exists(home_.Config()));  // reads create nothing
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
  EXPECT_FALSE(fs::exists(home_.Config()));
  ASSERT_TRUE(store_.WriteInt("NumbradoDlg.cpp", "left", -8));
  ASSERT_TRUE(store_.WriteInt("", "Lottery", -1));
  ASSERT_TRUE(fs::is_regular_file(File()));
  // Plain signed decimals, the empty section at the top, the picker's below.
  EXPECT_EQ(ReadAll(File()), "[General]\nLottery=-1\n\n[NumbradoDlg.cpp]\nleft=-8\n");
  // Nothing else is left behind: no temporary file, no lock.
  EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(QtProfileStoreTest, ConfigHomeFallsBackToDotConfigUnlessAbsolute) {
  struct Row {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  };
  const fs::path home = home_.Root() / "home";
  const Row rows[] = {
      {nullptr, home / ".config"},
      {"", home / ".config"},
      {"relative/config", home / ".config"},  // the XDG rule: relative paths are ignored
      {"/srv/cfg", "/srv/cfg"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.xdg ? row.xdg : "(unset)");
    if (row.xdg) ::setenv("XDG_CONFIG_HOME", row.xdg, 1); else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(fs::path(ConfigHome()), row.expected);
    EXPECT_EQ(fs::path(QtProfileStore("Quillmoor", "Numbrado").FilePath()),
              row.expected / "Quillmoor" / "Numbrado.ini");
  }
}

TEST_F(QtProfileStoreTest, NamesThatCannotNameAFileMakeEveryOperationFail) {
  const std::pair<std::string, std::string> rows[] = {
      {"Quillmoor", ""}, {"Quillmoor", ".."}, {"Quillmoor", "a/b"}, {"", "Numbrado"},
      {"..", "Numbrado"}, {"Quill/moor", "Numbrado"}, {"Quillmoor", std::string("a\0b", 3)},
  };
  for (const auto& [company, application] : rows) {
    SCOPED_TRACE(company + " / " + application);
    QtProfileStore store(company, application);
    EXPECT_EQ(store.FilePath(), "");
    EXPECT_FALSE(store.WriteInt("", "Polls", 5));
    EXPECT_EQ(store.GetInt("", "Polls", 1), 1u);
  }
  EXPECT_FALSE(fs::exists(home_.Root() / "config"));
}

// Values typed into the file by hand: only a whole number that fits 32 bits
// is taken, like a registry value of exactly four bytes.
TEST_F(QtProfileStoreTest, OnlyWholeNumbersInThe32BitRangeAreRead) {
  struct Row {
    const char* text;
    std::uint32_t expected;  // kDefault: the default
  };
  constexpr std::uint32_t kDefault = 77;
  const Row rows[] = {
      {"5", 5},
      {"-8", 4294967288u},
      {"+5", 5},
      {"007", 7},
      {"  12  ", 12},                 // INI readers trim around values
      {"\"-8\"", 4294967288u},        // and unquotes them
      {"2147483647", 2147483647u},
      {"-2147483648", 0x80000000u},
      {"4294967295", 4294967295u},    // unsigned readers wrote it so
      {"-0", 0},
      {"4294967296", kDefault},       // one past 32 bits
      {"-2147483649", kDefault},
      {"99999999999999999999999", kDefault},
      {"", kDefault},
      {"-", kDefault},
      {"abc", kDefault},
      {"12a", kDefault},
      {"1 2", kDefault},
      {"1.5", kDefault},
      {"1e3", kDefault},
      {"0x10", kDefault},
      {"5, 6", kDefault},             // a list
      {"@ByteArray(5)", kDefault},
      {"@Invalid()", kDefault},
      {"\xd9\xa5", kDefault},         // ARABIC-INDIC DIGIT FIVE is no ASCII digit
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EditBehindTheStore(File(), std::string("[General]\nPolls=") + row.text + "\n");
    EXPECT_EQ(store_.GetInt("", "Polls", kDefault), row.expected);
  }
}

std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(gen() & 0xFF);
  return text;
}

// Damaged files: reads give what could be parsed, else the defaults; a write
// mends the file and keeps every readable entry.
TEST_F(QtProfileStoreTest, DamagedFilesGiveDefaultsAndAreMendedByAWrite) {
  struct Row {
    const char* why;
    std::string text;
    std::uint32_t polls;  // what "Polls" reads, default 1
  };
  const Row rows[] = {
      {"random bytes", Garbage(4096, 1), 1},
      {"zero bytes", std::string(300, '\0'), 1},
      {"empty file", "", 1},
      {"cut inside a section name", "[General]\nPolls=5\n[NumbradoD", 5},
      {"cut inside a value", "[General]\nPolls=5\nLottery=1", 5},
      {"cut after the key", "[General]\nLottery=1\nPolls=", 1},
      {"section never closed", "[General\nPolls=5\n", 5},
      {"bad escape", "[%G%]\n%ZZ=3\n[General]\nPolls=5\n", 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EditBehindTheStore(File(), row.text);
    EXPECT_EQ(store_.GetInt("", "Polls", 1), row.polls);
    EXPECT_EQ(store_.GetInt("NumbradoDlg.cpp", "left", 0), 0u);
    EXPECT_TRUE(store_.WriteInt("NumbradoDlg.cpp", "left", -8));
    EXPECT_EQ(store_.GetInt("NumbradoDlg.cpp", "left", 0), 4294967288u);
    EXPECT_EQ(store_.GetInt("", "Polls", 1), row.polls);
    // The mended file is clean for a fresh reader.
    QSettings reread(QString::fromStdString(File().string()), QSettings::IniFormat);
    EXPECT_EQ(reread.status(), QSettings::NoError);
  }
}

// A profile grown far past any real one, by filler or by one endless line:
// what it holds is read, and the next Close saves, keeping the rest.
TEST_F(QtProfileStoreTest, AHugeFileIsReadAndTheNextCloseSaves) {
  struct Row {
    const char* why;
    std::string text;
  };
  std::string filler = "[General]\nPolls=5\n\n[Filler]\n";
  while (filler.size() <= (8u << 20)) filler += "filler=0123456789012345678901234567890123456789\n";
  const std::string endless = "[General]\nPolls=5\n[Junk]\nx=" + std::string(8u << 20, 'y');
  const Row rows[] = {{"many lines", filler}, {"one endless line", endless}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    WriteAll(File(), row.text);
    EXPECT_EQ(store_.GetInt("", "Polls", 1), 5u);
    {
      ProfileStore::Batch close(store_);
      for (const auto& slot : kProgramSlots) store_.WriteInt(slot.section, slot.entry, 9);
    }
    QtProfileStore fresh("Quillmoor", "Numbrado");
    for (const auto& slot : kProgramSlots) EXPECT_EQ(fresh.GetInt(slot.section, slot.entry, 0), 9u);
    const std::string after = ReadAll(File());
    EXPECT_NE(after.find(row.text.substr(20, 1000)), std::string::npos) << "the rest was not kept";
    EXPECT_GT(after.size(), row.text.size());
  }
}

// Beyond any size a profile could grow to (a sparse file here, which costs
// no disk), the file is not ours: defaults, and it is never replaced.
TEST_F(QtProfileStoreTest, AFileBeyondAnyProfileSizeIsLeftAlone) {
  WriteAll(File(), "[General]\nPolls=5\n");
  fs::resize_file(File(), std::uintmax_t{1} << 31);
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
  EXPECT_FALSE(store_.WriteInt("", "Polls", 6));
  EXPECT_EQ(fs::file_size(File()), std::uintmax_t{1} << 31);
}

// Something other than a file where the profile belongs: defaults, writes
// refused, and no hang (a writer could wait for ever on a pipe or a folder
// as its lock).
TEST_F(QtProfileStoreTest, WhatIsNotAFileGivesDefaultsAndRefusesWrites) {
  struct Row {
    const char* why;
    std::function<void(const fs::path& file)> make;
  };
  const Row rows[] = {
      {"a folder", [](const fs::path& f) { fs::create_directories(f); }},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a link looping on itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
      {"a folder as its lock", [](const fs::path& f) {
         WriteAll(f, "[General]\nPolls=5\n");
         fs::create_directory(f.string() + ".lock");
       }},
      {"a pipe as its lock", [](const fs::path& f) {
         WriteAll(f, "[General]\nPolls=5\n");
         ASSERT_EQ(::mkfifo((f.string() + ".lock").c_str(), 0600), 0);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    fs::remove_all(File().parent_path());
    fs::create_directories(File().parent_path());
    row.make(File());
    std::error_code error;
    const std::uint32_t polls = fs::is_regular_file(File(), error) ? 5u : 1u;
    EXPECT_EQ(store_.GetInt("", "Polls", 1), polls);
    EXPECT_FALSE(store_.WriteInt("", "Polls", 6));
    EXPECT_EQ(store_.GetInt("", "Polls", 1), polls);
  }
}

TEST_F(QtProfileStoreTest, AFileInPlaceOfTheCompanyFolderRefusesWrites) {
  WriteAll(home_.Config() / "Quillmoor", "not a folder");
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
  EXPECT_FALSE(store_.WriteInt("", "Polls", 6));
  EXPECT_EQ(ReadAll(home_.Config() / "Quillmoor"), "not a folder");
}

// Links are followed, as with any dotfile kept elsewhere; a dangling one reads
// as an absent profile and the first write creates its target.
TEST_F(QtProfileStoreTest, LinksAreFollowed) {
  const fs::path kept = home_.Root() / "dotfiles" / "Numbrado.ini";
  fs::create_directories(kept.parent_path());
  fs::create_directories(File().parent_path());
  fs::create_symlink(kept, File());
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
  ASSERT_TRUE(store_.WriteInt("", "Polls", 6));
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadAll(kept), "[General]\nPolls=6\n");
  ASSERT_TRUE(store_.WriteInt("", "Lottery", 2));
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 6u);
  // A link whose target folder is gone: nothing to read, nowhere to write.
  fs::remove_all(kept.parent_path());
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
  EXPECT_FALSE(store_.WriteInt("", "Polls", 7));
}

// Permissions need an ordinary user: as root the test drops to nobody in a
// child process, in a folder of its own.
class QtProfileStorePermissionTest : public ::testing::Test {
 protected:
  static void InOwnFolder(const std::function<void(const fs::path& config)>& body) {
    const int status = RunInChild(
        [&] {
          char pattern[] = "/tmp/numbrado-profile-XXXXXX";
          ASSERT_NE(::mkdtemp(pattern), nullptr);
          const fs::path config = fs::path(pattern) / "config";
          ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
          body(config);
          fs::permissions(pattern, fs::perms::owner_all);
          for (const auto& p : fs::recursive_directory_iterator(pattern))
            if (!p.is_symlink()) fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add);
          fs::remove_all(pattern);
        },
        /*asNobody=*/true);
    if (status == kCannotDropRoot) GTEST_SKIP() << "root that cannot become nobody: permissions do not apply";
    EXPECT_EQ(status, 0);
  }
};

TEST_F(QtProfileStorePermissionTest, AnUnwritableFolderRefusesWritesAndLosesNothing) {
  InOwnFolder([](const fs::path& config) {
    QtProfileStore store("Quillmoor", "Numbrado");
    ASSERT_TRUE(store.WriteInt("", "Polls", 5));
    ASSERT_TRUE(store.WriteInt("NumbradoDlg.cpp", "left", 10));
    const fs::path folder = config / "Quillmoor";
    const std::string before = ReadAll(folder / "Numbrado.ini");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_FALSE(store.WriteInt("", "Polls", 6));
    EXPECT_FALSE(store.WriteInt("", "Lottery", 3));
    EXPECT_EQ(ReadAll(folder / "Numbrado.ini"), before);
    // The refused values are nowhere, not even in this process...
    EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
    EXPECT_EQ(store.GetInt("", "Lottery", 0), 0u);
    // ...and do not come back with the next write that succeeds.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(store.WriteInt("NumbradoDlg.cpp", "left", 11));
    EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
    EXPECT_EQ(store.GetInt("", "Lottery", 0), 0u);
  });
}

TEST_F(QtProfileStorePermissionTest, AFileWeMayNotReadOrWriteGivesDefaultsAndStaysAsItWas) {
  InOwnFolder([](const fs::path& config) {
    QtProfileStore store("Quillmoor", "Numbrado");
    ASSERT_TRUE(store.WriteInt("", "Polls", 5));
    const fs::path file = config / "Quillmoor" / "Numbrado.ini";
    const std::string before = ReadAll(file);
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(store.GetInt("", "Polls", 1), 1u);
    EXPECT_FALSE(store.WriteInt("", "Polls", 6));
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
    EXPECT_FALSE(store.WriteInt("", "Polls", 6));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(file), before);
  });
}

TEST_F(QtProfileStorePermissionTest, AnUnwritableConfigHomeRefusesWrites) {
  InOwnFolder([](const fs::path& config) {
    fs::create_directories(config);
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_exec);
    QtProfileStore store("Quillmoor", "Numbrado");
    EXPECT_FALSE(store.WriteInt("", "Polls", 6));
    EXPECT_EQ(store.GetInt("", "Polls", 1), 1u);
    EXPECT_FALSE(fs::exists(config / "Quillmoor"));
  });
}

// A disk that fills up while the profile is written. The fault is made for
// real where it can be: a small tmpfs in a mount namespace of the test's own
// (as root, or in a user namespace where those are allowed); and everywhere
// as a file-size limit, which fails the same write() calls with EFBIG.
struct DiskFault {
  const char* name;
  // In the child, before any file is written: makes config a place where the
  // fault can be made, or says why it cannot be.
  std::function<std::string(const fs::path& config)> prepare;
  // Leaves no room at all, or room for a lock file only.
  std::function<void(const fs::path& config, bool roomForLock)> start;
  std::function<void(const fs::path& config)> stop;
};

void PrintTo(const DiskFault& fault, std::ostream* out) { *out << fault.name; }

std::string WriteIdMap(const char* file, const std::string& line) {
  std::ofstream out(file);
  out << line;
  out.flush();
  return out ? "" : std::string("cannot write ") + file;
}

std::string MountSmallTmpfs(const fs::path& config) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no mount namespace: ") + std::strerror(errno);
    for (const auto& error : {WriteIdMap("/proc/self/setgroups", "deny"),
                              WriteIdMap("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"),
                              WriteIdMap("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")})
      if (!error.empty()) return error;
  }
  // Nothing mounted here may reach the rest of the machine.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make mounts private: ") + std::strerror(errno);
  fs::create_directories(config);
  if (::mount("numbrado-test", config.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
    return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  return "";
}

void FillTmpfs(const fs::path& config, bool roomForLock) {
  const fs::path filler = config / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string page(4096, 'x');
  while (::write(fd, page.data(), page.size()) > 0) {
  }
  ASSERT_EQ(errno, ENOSPC);
  // tmpfs counts whole pages: one page freed is room for the lock and no more.
  if (roomForLock) {
    ASSERT_EQ(::ftruncate(fd, ::lseek(fd, 0, SEEK_END) / 4096 * 4096 - 4096), 0);
  }
  ::close(fd);
}

void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  limit.rlim_cur = bytes;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

const DiskFault kDiskFaults[] = {
    {"FullTmpfs", MountSmallTmpfs, FillTmpfs,
     [](const fs::path& config) { fs::remove(config / "filler"); }},
    // A lock file holds a few dozen bytes; the profile below holds thousands.
    {"FileSizeLimit", [](const fs::path&) { return std::string(); },
     [](const fs::path&, bool roomForLock) { LimitFileSize(roomForLock ? 1024 : 0); },
     [](const fs::path&) { LimitFileSize(RLIM_INFINITY); }},
};

class QtProfileStoreFullDiskTest : public ::testing::TestWithParam<DiskFault> {};

INSTANTIATE_TEST_SUITE_P(Faults, QtProfileStoreFullDiskTest, ::testing::ValuesIn(kDiskFaults),
                         [](const auto& fault) { return std::string(fault.param.name); });

constexpr int kCannotMakeFault = 78;

// A failed write leaves the old file byte for byte, with the entries of other
// programs in it; nothing of the lost value shows in later reads or comes back
// with the next write that succeeds.
TEST_P(QtProfileStoreFullDiskTest, AWriteThatRunsOutOfRoomLosesNothing) {
  const DiskFault& fault = GetParam();
  const int status = RunInChild([&] {
    char pattern[] = "/tmp/numbrado-full-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path config = fs::path(pattern) / "config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (const std::string why = fault.prepare(config); !why.empty()) {
      std::printf("%s\n", why.c_str());
      fs::remove_all(pattern);
      std::fflush(nullptr);
      ::_exit(kCannotMakeFault);
    }
    const fs::path file = config / "Quillmoor" / "Numbrado.ini";
    // More than a page, so the room left for a lock is no room for the new file.
    const std::string foreign = "[General]\nPolls=5\nnote=\"" + std::string(6000, 'n') +
                                "\"\n\n[Other%20Program]\nlist=a, b, c\nsize=@Size(3 4)\n";
    WriteAll(file, foreign);
    QtProfileStore store("Quillmoor", "Numbrado");
    ASSERT_TRUE(store.WriteInt("NumbradoDlg.cpp", "left", 10));
    const std::string before = ReadAll(file);

    for (const bool roomForLock : {false, true}) {
      SCOPED_TRACE(roomForLock ? "room for the lock only" : "no room at all");
      fault.start(config, roomForLock);
      EXPECT_FALSE(store.WriteInt("", "Polls", 6));
      EXPECT_FALSE(store.WriteInt("NumbradoDlg.cpp", "left", -8));
      EXPECT_FALSE(store.WriteInt("", "Lottery", 3));
      fault.stop(config);
      EXPECT_TRUE(ReadAll(file) == before) << "the profile changed";
      const auto left = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
      EXPECT_EQ(left, 1) << "a temporary or lock file was left behind";
      EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
      EXPECT_EQ(store.GetInt("NumbradoDlg.cpp", "left", 0), 10u);
      EXPECT_EQ(store.GetInt("", "Lottery", 0), 0u);
    }

    // Room again: the next write succeeds and brings back none of the lost ones.
    ASSERT_TRUE(store.WriteInt("", "Algorithm", 2));
    EXPECT_EQ(store.GetInt("", "Algorithm", 1), 2u);
    EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
    EXPECT_EQ(store.GetInt("NumbradoDlg.cpp", "left", 0), 10u);
    EXPECT_EQ(store.GetInt("", "Lottery", 0), 0u);
    QSettings reread(QString::fromStdString(file.string()), QSettings::IniFormat);
    EXPECT_EQ(reread.status(), QSettings::NoError);
    EXPECT_EQ(reread.value("note").toString().size(), 6000);
    EXPECT_EQ(reread.value("Other Program/list").toStringList(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(reread.value("Other Program/size").toSize(), QSize(3, 4));
    ::umount2(config.c_str(), MNT_DETACH);  // where the fault was a mount
    fs::remove_all(pattern);
  });
  if (status == kCannotMakeFault) GTEST_SKIP() << fault.name << " cannot be made on this machine";
  EXPECT_EQ(status, 0);
}

// Each write replaces the file by renaming a complete new one over it, so a
// reader (or a crash) meets the old file or the new one, never half of one.
TEST_F(QtProfileStoreTest, AWriteReplacesTheFileWhole) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 1));
  struct stat before {};
  ASSERT_EQ(::stat(File().c_str(), &before), 0);
  ASSERT_TRUE(store_.WriteInt("", "Polls", 2));
  struct stat after {};
  ASSERT_EQ(::stat(File().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
}

// The files in the profile's folder, by name.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The writer stops itself at one named step of a write; the test kills it
// there, as a crash or a power cut would, and the profile holds all the old
// values or all the new ones. The next write clears what the dead one left.
class QtProfileStoreKillTest : public ::testing::TestWithParam<const char*> {
 protected:
  fs::path File() const { return home_.Config() / "Quillmoor" / "Numbrado.ini"; }

  ScopedConfigHome home_;
};

INSTANTIATE_TEST_SUITE_P(Steps, QtProfileStoreKillTest,
                         ::testing::Values("locked", "written", "synced", "replaced"),
                         [](const ::testing::TestParamInfo<const char*>& step) {
                           return std::string(step.param);
                         });

TEST_P(QtProfileStoreKillTest, AWriterKilledInsideAWriteLeavesAllOldOrAllNew) {
  const std::string step = GetParam();
  // What Close writes: the same round number in every value.
  auto writeRound = [](QtProfileStore& store, std::int32_t round) {
    ProfileStore::Batch batch(store);
    for (const auto& slot : kProgramSlots) store.WriteInt(slot.section, slot.entry, round);
  };
  QtProfileStore store("Quillmoor", "Numbrado");
  writeRound(store, 1);
  const std::string before = ReadAll(File());

  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    QtProfileStore writer("Quillmoor", "Numbrado", [&step](const char* at) {
      if (step == at) ::raise(SIGSTOP);
    });
    writeRound(writer, 2);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  // It really stopped inside the write, at that step.
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP) << "the writer never reached " << step;
  const auto during = FolderNames(File().parent_path());
  EXPECT_TRUE(std::count(during.begin(), during.end(), "Numbrado.ini.lock")) << "no lock held at " << step;
  if (step == "written" || step == "synced") {
    EXPECT_TRUE(std::any_of(during.begin(), during.end(), [](const std::string& name) {
      return name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0;
    })) << "no new file beside the profile at " << step;
  }
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const std::int32_t expected = step == "replaced" ? 2 : 1;
  if (expected == 1) {
    EXPECT_EQ(ReadAll(File()), before);
  }
  for (const auto& slot : kProgramSlots) {
    SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry);
    EXPECT_EQ(store.GetInt(slot.section, slot.entry, 0), static_cast<std::uint32_t>(expected));
  }
  // The next write takes the dead writer's lock and removes its leftovers.
  ASSERT_TRUE(store.WriteInt("", "Polls", 3));
  EXPECT_EQ(FolderNames(File().parent_path()), std::vector<std::string>{"Numbrado.ini"});
  EXPECT_EQ(store.GetInt("", "Lottery", 0), static_cast<std::uint32_t>(expected));
}

// A batch is merged into the file with one replace at its commit; until
// then the file stays as it was.
TEST_F(QtProfileStoreTest, ABatchReplacesTheFileOnceAtItsCommit) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 1));
  struct stat before {};
  ASSERT_EQ(::stat(File().c_str(), &before), 0);
  const std::string text = ReadAll(File());
  std::vector<std::string> steps;
  QtProfileStore store("Quillmoor", "Numbrado", [&steps](const char* step) { steps.push_back(step); });
  store.BeginBatch();
  for (const auto& slot : kProgramSlots) ASSERT_TRUE(store.WriteInt(slot.section, slot.entry, 40));
  EXPECT_EQ(ReadAll(File()), text);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(store.CommitBatch());
  EXPECT_EQ(steps, (std::vector<std::string>{"locked", "written", "synced", "replaced"}));
  struct stat after {};
  ASSERT_EQ(::stat(File().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  QtProfileStore fresh("Quillmoor", "Numbrado");
  for (const auto& slot : kProgramSlots) EXPECT_EQ(fresh.GetInt(slot.section, slot.entry, 0), 40u);
}

TEST_F(QtProfileStoreTest, ABatchWithNowhereToGoFailsWhole) {
  QtProfileStore nowhere("Quillmoor", "a/b");
  nowhere.BeginBatch();
  EXPECT_FALSE(nowhere.WriteInt("", "Polls", 5));
  EXPECT_TRUE(nowhere.CommitBatch());  // nothing was taken
  fs::create_directories(File().parent_path());
  fs::create_directory(File());  // a folder where the file belongs
  store_.BeginBatch();
  EXPECT_TRUE(store_.WriteInt("", "Polls", 5));
  EXPECT_FALSE(store_.CommitBatch());
  EXPECT_TRUE(fs::is_directory(File()));
}

// The values are edited into the text as it is: every other line, comments
// and the entries of other programs included, stays byte for byte, in its
// place.
TEST_F(QtProfileStoreTest, AWriteKeepsEveryOtherLineAsItWas) {
  struct Row {
    const char* why;
    std::string before;
    std::vector<std::tuple<std::string, std::string, std::int32_t>> writes;
    std::string after;
  };
  const Row rows[] = {
      {"no file", "", {{"NumbradoDlg.cpp", "left", -8}, {"", "Lottery", 2}},
       "[General]\nLottery=2\n\n[NumbradoDlg.cpp]\nleft=-8\n"},
      {"values replaced in place, comments kept",
       "; mine\n[General]\nPolls=5\nnote=\"a, b\"\n\n[NumbradoDlg.cpp]\nleft=1\ntop=2\n",
       {{"", "Polls", 7}, {"NumbradoDlg.cpp", "top", -20}},
       "; mine\n[General]\nPolls=7\nnote=\"a, b\"\n\n[NumbradoDlg.cpp]\nleft=1\ntop=-20\n"},
      {"a new entry goes to the end of its section",
       "[General]\nPolls=5\n\n[Other]\nx=1\n", {{"", "Lottery", 3}},
       "[General]\nPolls=5\nLottery=3\n\n[Other]\nx=1\n"},
      {"a new section goes to the end", "[Other]\nx=1", {{"NumbradoDlg.cpp", "left", 4}},
       "[Other]\nx=1\n\n[NumbradoDlg.cpp]\nleft=4\n"},
      {"[General] goes first", "[Other]\nx=1\n", {{"", "Polls", 4}},
       "[General]\nPolls=4\n\n[Other]\nx=1\n"},
      {"entries above every section are [General]'s", "Polls=5\n[Other]\nx=1\n",
       {{"", "Polls", 6}, {"", "Lottery", 1}}, "Polls=6\nLottery=1\n[Other]\nx=1\n"},
      {"CR LF endings stay", "[General]\r\nPolls=5\r\n", {{"", "Polls", 6}},
       "[General]\r\nPolls=6\r\n"},
      {"spaces around the =", "[General]\nPolls = 5\n", {{"", "Polls", 6}}, "[General]\nPolls=6\n"},
      {"names QSettings escapes", "",
       {{"General", "left", 1}, {"a/b", "%", 2}, {"", "x y", 3}},
       "[General]\nx%2520y=3\n\n[%General]\nleft=1\n\n[a%252Fb]\n%2525=2\n"},
      // A value continued on the next line is replaced with all its lines.
      {"a continued line", "[General]\nPolls=5\\\n5\n; kept\n", {{"", "Polls", 6}},
       "[General]\nPolls=6\n; kept\n"},
      {"a foreign value continued at the end", "[General]\nnote=a\\", {{"", "Polls", 6}},
       "[General]\nnote=a\\\n\nPolls=6\n"},
      {"a header left open is closed", "[Other\nx=1\n", {{"", "Polls", 6}},
       "[General]\nPolls=6\n\n[Other]\nx=1\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    fs::remove_all(File().parent_path());
    if (!row.before.empty()) WriteAll(File(), row.before);
    store_.BeginBatch();
    for (const auto& [section, entry, value] : row.writes) store_.WriteInt(section, entry, value);
    ASSERT_TRUE(store_.CommitBatch());
    EXPECT_EQ(ReadAll(File()), row.after);
    for (const auto& [section, entry, value] : row.writes)
      EXPECT_EQ(store_.GetInt(section, entry, 0), static_cast<std::uint32_t>(value));
  }
}

// How the earlier release named a value for QSettings: every byte of a name
// but a few plain ones as %XX, "%" for the empty name, "/" between section
// and entry.
QString ReleasedKey(const std::string& section, const std::string& entry) {
  auto escaped = [](const std::string& name) {
    if (name.empty()) return std::string("%");
    std::string out;
    for (const char c : name) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') {
        out += c;
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        out += hex;
      }
    }
    return out;
  };
  const std::string key = section.empty() ? escaped(entry) : escaped(section) + '/' + escaped(entry);
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Users have profiles of the earlier release, which read and wrote them
// through QSettings: each reads what the other wrote, names that need
// escaping included.
TEST_F(QtProfileStoreTest, TheEarlierReleaseAndThisOneReadEachOthersFiles) {
  std::vector<ProfileSlot> names(std::begin(kProgramSlots), std::end(kProgramSlots));
  for (const ProfileSlot odd : {ProfileSlot{"General", "left"}, ProfileSlot{"a/b", "%"},
                                ProfileSlot{"", "x y"}, ProfileSlot{"", ""}})
    names.push_back(odd);
  const QString file = QString::fromStdString(File().string());
  // This release writes, the earlier one reads.
  std::int32_t v = -5;
  {
    ProfileStore::Batch close(store_);
    for (const auto& slot : names) ASSERT_TRUE(store_.WriteInt(slot.section, slot.entry, v++));
  }
  {
    QSettings earlier(file, QSettings::IniFormat);
    ASSERT_EQ(earlier.status(), QSettings::NoError);
    v = -5;
    for (const auto& slot : names) {
      SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry);
      EXPECT_EQ(earlier.value(ReleasedKey(slot.section, slot.entry)).toString(), QString::number(v++));
    }
  }
  // The earlier one writes, among entries of its own, and this one reads.
  fs::remove(File());
  {
    QSettings earlier(file, QSettings::IniFormat);
    earlier.setValue("Other Program/list", QStringList{"a", "b"});
    v = 40;
    for (const auto& slot : names) earlier.setValue(ReleasedKey(slot.section, slot.entry), QString::number(v++));
  }
  v = 40;
  for (const auto& slot : names) {
    SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry);
    EXPECT_EQ(store_.GetInt(slot.section, slot.entry, 0), static_cast<std::uint32_t>(v++));
  }
}

// The earlier release locks the same file with QLockFile: while it holds
// the lock a write waits, then gives up and loses nothing; once it lets go,
// writes go on. Two releases closing at once so take turns.
TEST_F(QtProfileStoreTest, AnEarlierReleaseHoldingTheLockKeepsWritesOut) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 5));
  const std::string before = ReadAll(File());
  QLockFile earlier(QString::fromStdString(File().string() + ".lock"));
  ASSERT_TRUE(earlier.tryLock(0));
  EXPECT_FALSE(store_.WriteInt("", "Polls", 6));
  EXPECT_EQ(ReadAll(File()), before);
  earlier.unlock();
  EXPECT_TRUE(store_.WriteInt("", "Polls", 6));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 6u);
  EXPECT_EQ(FolderNames(File().parent_path()), std::vector<std::string>{"Numbrado.ini"});
  // And the earlier release is kept out while this one writes.
  std::optional<bool> keptOut;
  QtProfileStore writer("Quillmoor", "Numbrado", [&](const char* step) {
    if (std::string(step) != "locked") return;
    QLockFile other(QString::fromStdString(File().string() + ".lock"));
    keptOut = !other.tryLock(0);
  });
  EXPECT_TRUE(writer.WriteInt("", "Polls", 7));
  EXPECT_EQ(keptOut, true);
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 7u);
}

// Files a killed write left beside the profile go with the next write;
// nothing else does.
TEST_F(QtProfileStoreTest, LeftoversOfKilledWritesGoWithTheNextWrite) {
  struct Row {
    const char* name;
    bool leftover;
  };
  const Row rows[] = {
      {"Numbrado.ini.4242-7.new", true},
      {"Numbrado.ini.4242-7.new.lock", true},        // QSettings' lock on it
      {"Numbrado.ini.4242-8.new.Ab12Cd", true},      // QSettings' own temporary file
      {"Numbrado.ini.lock.rmlock", true},            // an earlier release's lock, killed
      {"Numbrado.ini.lock.rmlock.rmlock", true},
      {"Numbrado.ini.lock.rmlockx", false},
      {"Numbrado.ini.lockfile", false},
      {"Numbrado.ini.bak", false},
      {"Numbrado.ini.4242.new", false},
      {"Numbrado.ini.x-1.new", false},
      {"Numbrado.ini.1-1.newer", false},
      {"Other.ini.4242-7.new", false},
      {"Numbrado.ini4242-7.new", false},
  };
  ASSERT_TRUE(store_.WriteInt("", "Polls", 5));
  for (const auto& row : rows) WriteAll(File().parent_path() / row.name, "x");
  ASSERT_TRUE(store_.WriteInt("", "Polls", 6));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fs::exists(File().parent_path() / row.name), !row.leftover);
  }
}

// Two copies of the program writing at once: each one's last values stand
// for the entries it wrote, and the shared entry holds one of the two.
TEST_F(QtProfileStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr std::int32_t kRounds = 20;  // enough for the two to meet at the lock many times
  auto writer = [](const std::string& section, std::int32_t base) {
    return [section, base] {
      QtProfileStore store("Quillmoor", "Numbrado");
      for (std::int32_t r = 1; r <= kRounds; ++r) {
        ASSERT_TRUE(store.WriteInt(section, "left", base + r));
        ASSERT_TRUE(store.WriteInt(section, "top", -(base + r)));
        ASSERT_TRUE(store.WriteInt("", "Polls", base + r));
      }
    };
  };
  ASSERT_TRUE(store_.WriteInt("", "Lottery", 4));  // written before, by neither
  std::fflush(nullptr);
  const pid_t a = ::fork();
  if (a == 0) {
    writer("A", 1000)();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  const pid_t b = ::fork();
  if (b == 0) {
    writer("B", 5000)();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int statusA = 0, statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

  EXPECT_EQ(store_.GetInt("A", "left", 0), 1000u + kRounds);
  EXPECT_EQ(static_cast<std::int32_t>(store_.GetInt("A", "top", 0)), -(1000 + kRounds));
  EXPECT_EQ(store_.GetInt("B", "left", 0), 5000u + kRounds);
  EXPECT_EQ(static_cast<std::int32_t>(store_.GetInt("B", "top", 0)), -(5000 + kRounds));
  const std::uint32_t polls = store_.GetInt("", "Polls", 0);
  EXPECT_TRUE(polls == 1000u + kRounds || polls == 5000u + kRounds) << polls;
  EXPECT_EQ(store_.GetInt("", "Lottery", 0), 4u);
  QSettings reread(QString::fromStdString(File().string()), QSettings::IniFormat);
  EXPECT_EQ(reread.status(), QSettings::NoError);
}

// Writes of the same length, each read back at once, many within one tick of
// the file system's clock: every read sees the write just before it. On a RAM
// disk where there is one, so that a write takes far less than a tick.
TEST(QtProfileStoreFastDiskTest, EachReadSeesTheWriteJustBeforeIt) {
  const ScopedConfigHome home(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : QDir::tempPath());
  QtProfileStore store("Quillmoor", "Numbrado");
  for (std::int32_t v = 10; v < 60; ++v) {
    ASSERT_TRUE(store.WriteInt("", "Polls", v));
    ASSERT_EQ(store.GetInt("", "Polls", 1), static_cast<std::uint32_t>(v));
  }
}

// Another program editing the file between two operations, to a value of the
// same length.
TEST_F(QtProfileStoreTest, AnEditOfTheFileIsSeenByTheNextRead) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 5));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 5u);
  for (int v = 6; v <= 9; ++v) {
    const int status =
        RunInChild([&] { EditBehindTheStore(File(), "[General]\nPolls=" + std::to_string(v) + "\n"); });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(store_.GetInt("", "Polls", 1), static_cast<std::uint32_t>(v));
  }
  fs::remove(File());
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 1u);
}

}  // namespace
}  // namespace numbrado
