#include "ApplicationName.h"

#include <gtest/gtest.h>

#include <string>

namespace numbrado {
namespace {

struct NameRow {
  std::string path;
  const char* expected;
};

// Module paths as Windows and Linux report them; the rule is the same on both.
TEST(ApplicationNameFromPath, TakesTheFileNameWithoutFolderAndExtension) {
  const NameRow rows[] = {
      {"C:\\Program Files\\Numbrado\\Numbrado.exe", "Numbrado"},
      {"C:\\Games\\Sortilex.EXE", "Sortilex"},
      {"/usr/bin/numbrado", "numbrado"},
      {"/opt/numbrado/bin/Numbrado.exe", "Numbrado"},
      {"C:Numbrado.exe", "Numbrado"},             // drive-relative: ":" ends the folder too
      {"\\\\server\\share\\Numbrado.exe", "Numbrado"},
      {"Numbrado.exe", "Numbrado"},               // no folder at all
      {"Numbrado", "Numbrado"},                   // no extension
      {"numbrado.tar.gz", "numbrado.tar"},        // only the last extension goes
      {"C:\\my.dir\\Numbrado", "Numbrado"},       // a dot in a folder is no extension
      {"/home/u/build.d/numbrado", "numbrado"},
      {"C:/mixed\\seps/Lotto 6.exe", "Lotto 6"},  // spaces are part of the name
      {"/home/u/.numbrado.exe", ".numbrado"},     // a dot-file keeps its own name
      {"/home/u/a..exe", "a."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ApplicationNameFromPath(row.path), row.expected);
  }
}

// Paths whose rule result would be empty or would act as a folder name fall
// back to the delivered name, so the profile stays under an application key.
TEST(ApplicationNameFromPath, FallsBackToTheDeliveredNameForPathsWithoutAUsableName) {
  const std::string odd[] = {
      "",                        // nothing at all
      "C:\\Numbrado\\",          // trailing separator: no file name
      "/usr/bin/",
      "C:",
      ".exe",                    // the extension alone
      "/home/u/.numbrado",       // dot-file without extension: the rule leaves nothing
      "/tmp/..",                 // would name the parent folder
      "/tmp/...exe",             // ".." once the extension goes
      "/tmp/.",
      std::string("Numbr\0ado.exe", 13),  // a NUL would cut the name short
  };
  for (const auto& path : odd) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ApplicationNameFromPath(path), kDefaultApplicationName);
  }
}

TEST(ApplicationNameFromPath, NeverGivesANameThatActsAsAPath) {
  const std::string paths[] = {"a/b\\c:d.e", "..\\..\\x", "../../x.y", "x:..", "C:\\..\\..", "/..."};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    const std::string name = ApplicationNameFromPath(path);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos);
    EXPECT_NE(name.find_first_not_of('.'), std::string::npos);
  }
}

}  // namespace
}  // namespace numbrado
