/*
 * Runs two tables, one for GetKeyValue and one for StartWindowsSysInfo, against a registry the
 * test can write to. For each row a runner clears the registry, writes what the row describes,
 * puts a fresh RecordingRegistry around the reader, makes the call and compares the outcome and
 * the log. The second table is written with placeholders, which Expand swaps for the directories
 * that NewRow hands out for the row. Both runners reset the registry once more after the last row.
 */
#include "registry_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "get_key_value.h"
#include "recording_registry.h"
#include "windows_sys_info.h"

namespace tesslar::about::testing {
namespace {

using std::string_literals::operator""s;

// Lies outside the types the tables use, so one int field can hold either a type or the absence of
// a value. A value that exists without data is a different case: a real type with an empty text.
constexpr int kNoValue = -1;

// --- GetKeyValue ---

const std::string kKey = "SOFTWARE\\Tesslar\\Test";
const std::string kValue = "Entry";

// kRaises is separate because a value without data is reported by an EmptyRegistryValue exception,
// not by the returned bool.
enum class Outcome { kFound, kNotFound, kRaises };

struct ValueCase {
  const char* name;
  bool keyPresent;
  bool keyReadOnly;
  int type;  // kNoValue: the key holds no value of that name
  std::string stored;
  // KeyVal before the call; it shows whether the lookup overwrote, cleared or kept the text.
  std::string passedIn;
  Outcome outcome;
  std::string expected;  // KeyVal afterwards, unless the lookup raises
};

// Data with zero bytes needs the s suffix, as a plain literal would end at the first one. Numbers
// are stored lowest byte first and come out highest first: CD 34 AB 12 gives &h12AB34CD. One final
// zero byte is cut from numbers too, so 260, stored as 04 01 00 00, gives only the six digits
// 000104. A lookup that finds nothing clears the text passed in, while the expandable type counts
// as found and leaves it.
std::vector<ValueCase> ValueCases() {
  // No row expects this text, so a lookup that neither writes nor clears KeyVal is noticed.
  const std::string stale = "stale";
  const std::string fullBuffer(1024, 'x');
  const std::string fullBufferWithZero = std::string(1023, 'y') + '\0';
  const int sz = static_cast<int>(kRegSz);
  const int dword = static_cast<int>(kRegDword);
  const auto found = Outcome::kFound;
  const auto notFound = Outcome::kNotFound;
  const auto raises = Outcome::kRaises;
  // clang-format off
  return {
      {"text with its final zero byte",
       true, false, sz, "C:\\Tools\\msinfo32.exe\0"s, stale, found, "C:\\Tools\\msinfo32.exe"},
      {"text without a final zero byte keeps every byte",
       true, false, sz, "C:\\Tools", stale, found, "C:\\Tools"},
      {"only one of two final zero bytes goes",
       true, false, sz, "ab\0\0"s, stale, found, "ab\0"s},
      {"number 260 loses its zero top byte",
       true, false, dword, "\x04\x01\x00\x00"s, stale, found, "&h000104"},
      {"number with every byte set, upper-case digits",
       true, false, dword, "\xCD\x34\xAB\x12"s, stale, found, "&h12AB34CD"},
      {"expandable string leaves the text as passed in",
       true, false, static_cast<int>(kRegExpandSz), "%SystemRoot%\\x\0"s, "before", found, "before"},
      {"1024 bytes fill the buffer exactly",
       true, false, sz, fullBuffer, stale, found, fullBuffer},
      {"1024 bytes with a final zero byte",
       true, false, sz, fullBufferWithZero, stale, found, fullBufferWithZero.substr(0, 1023)},
      {"1025 bytes count as missing",
       true, false, sz, std::string(1025, 'z'), stale, notFound, ""},
      {"missing key",
       false, false, kNoValue, "", stale, notFound, ""},
      {"missing value",
       true, false, kNoValue, "", stale, notFound, ""},
      {"key that refuses write access is still read",
       true, true, sz, "C:\\MSInfo\0"s, stale, found, "C:\\MSInfo"},
      {"value without data is raised",
       true, false, sz, "", stale, raises, ""},
      {"number without data is raised too",
       true, false, dword, "", stale, raises, ""},
  };
  // clang-format on
}

// --- StartWindowsSysInfo ---

// Stand for the row's two directories in the table's texts.
const std::string kPrograms = "<programs>";
const std::string kShared = "<shared>";

enum class Keys { kNone, kReadWrite, kReadOnly };

struct SysInfoCase {
  const char* name;
  Keys keys;
  int pathType;  // kNoValue: no "PATH" value
  std::string pathData;
  int directoryType;  // kNoValue: no "MSINFO" value
  std::string directoryData;
  std::vector<std::string> tools;  // programs that exist
  // Key path and value name joined, in the order read; a key that is not there adds nothing.
  std::vector<std::string> expectedReads;
  // Every command line that was tried, including those that failed to start.
  std::vector<std::string> expectedStarts;
  bool started;  // false: the caller shows the message
};

// The registered path decides first: once it is found, a failed start ends the steps and the
// directory is not tried. Only an absent path value leads to the directory, whose file must exist
// before a start is tried. An expandable path counts as found but reads as empty, so an empty
// command line is started. A value without data ends the steps with the message, whichever of the
// two it is.
std::vector<SysInfoCase> SysInfoCases() {
  const std::string pathRead = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH";
  const std::string directoryRead = "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO";
  const std::string toolPath = kPrograms + "\\msinfo32.exe";
  // Stored with a final zero byte, which the lookup has to cut off before toolPath is started.
  const std::string tool = toolPath + '\0';
  const std::string directoryTool = kShared + "\\MSINFO32.EXE";
  const std::string directory = kShared + '\0';
  const int sz = static_cast<int>(kRegSz);
  const auto rw = Keys::kReadWrite;
  // clang-format off
  return {
      {"registered path starts, the tools directory is not read",
       rw, sz, tool, sz, directory, {toolPath, directoryTool}, {pathRead}, {toolPath}, true},
      {"registered path of a missing file gives the message, no second lookup",
       rw, sz, tool, sz, directory, {directoryTool}, {pathRead}, {toolPath}, false},
      {"tools directory holding the file starts it",
       rw, kNoValue, "", sz, directory, {directoryTool}, {pathRead, directoryRead}, {directoryTool}, true},
      {"tools directory without the file gives the message",
       rw, kNoValue, "", sz, directory, {toolPath}, {pathRead, directoryRead}, {}, false},
      {"neither value gives the message",
       rw, kNoValue, "", kNoValue, "", {toolPath, directoryTool}, {pathRead, directoryRead}, {}, false},
      {"neither key gives the message",
       Keys::kNone, sz, tool, sz, directory, {toolPath, directoryTool}, {}, {}, false},
      {"expandable path reads as empty and fails to start",
       rw, static_cast<int>(kRegExpandSz), tool, sz, directory, {toolPath, directoryTool}, {pathRead}, {""}, false},
      {"path without data gives the message at once",
       rw, sz, "", sz, directory, {directoryTool}, {pathRead}, {}, false},
      {"directory without data gives the message",
       rw, kNoValue, "", sz, "", {directoryTool}, {pathRead, directoryRead}, {}, false},
      {"directory over 1024 bytes counts as missing",
       rw, kNoValue, "", sz, std::string(1100, 'D'), {directoryTool}, {pathRead, directoryRead}, {}, false},
      {"keys that refuse write access are read",
       Keys::kReadOnly, kNoValue, "", sz, directory, {directoryTool}, {pathRead, directoryRead}, {directoryTool}, true},
  };
  // clang-format on
}

// The search goes on behind the inserted text, so a directory that itself held the placeholder
// would not be replaced again without end.
std::string Expand(std::string text, const std::string& programs, const std::string& shared) {
  for (const auto& [placeholder, directory] : {std::pair{kPrograms, programs}, {kShared, shared}}) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + directory.size())) {
      text.replace(at, placeholder.size(), directory);
    }
  }
  return text;
}

std::vector<std::string> Expand(const std::vector<std::string>& texts, const std::string& programs,
                                const std::string& shared) {
  std::vector<std::string> expanded;
  for (const std::string& text : texts) {
    expanded.push_back(Expand(text, programs, shared));
  }
  return expanded;
}

}  // namespace

void CheckValueLookups(WritableRegistry& registry) {
  for (const ValueCase& row : ValueCases()) {
    if (row.keyReadOnly && !registry.CanMakeReadOnlyKeys()) {
      continue;
    }
    SCOPED_TRACE(row.name);
    // Drops the previous row's keys, as a leftover value could answer a row that expects none.
    registry.Reset();
    // A neighbouring key with the same value name must not be what is read.
    registry.SetValue(kKey + "\\Other", kValue, kRegSz, "wrong key");
    if (row.keyPresent) {
      // The row's value is stored after this, so a WritableRegistry has to be able to write into a
      // key it has just made read-only.
      registry.AddKey(kKey, row.keyReadOnly);
      registry.SetValue(kKey, "Other", kRegSz, "wrong value");
      if (row.type != kNoValue) {
        registry.SetValue(kKey, kValue, static_cast<std::uint32_t>(row.type), row.stored);
      }
    }

    RecordingRegistry recording(registry.Reader());
    std::string keyVal = row.passedIn;
    if (row.outcome == Outcome::kRaises) {
      EXPECT_THROW(GetKeyValue(recording, kHkeyLocalMachine, kKey, kValue, keyVal),
                   EmptyRegistryValue);
    } else {
      EXPECT_EQ(GetKeyValue(recording, kHkeyLocalMachine, kKey, kValue, keyVal),
                row.outcome == Outcome::kFound);
      EXPECT_EQ(keyVal, row.expected);
    }
    // Checked for rows that raise as well, so the lookup has to close its key when an exception
    // leaves it.
    EXPECT_EQ(recording.OpenKeyCount(), 0u);
  }
  registry.Reset();
}

void CheckSysInfoSteps(WritableRegistry& registry, TestMachine& machine) {
  for (const SysInfoCase& row : SysInfoCases()) {
    if (row.keys == Keys::kReadOnly && !registry.CanMakeReadOnlyKeys()) {
      continue;
    }
    SCOPED_TRACE(row.name);
    std::string programs;
    std::string shared;
    // Comes first because it fills the two directories that each Expand below needs.
    machine.NewRow(programs, shared);
    for (const std::string& tool : Expand(row.tools, programs, shared)) {
      machine.AddTool(tool);
    }

    registry.Reset();
    // Without keys the row's types and data are ignored, even where the table gives them.
    if (row.keys != Keys::kNone) {
      registry.AddKey(kMsInfoKey, row.keys == Keys::kReadOnly);
      registry.AddKey(kSharedToolsLocationKey, row.keys == Keys::kReadOnly);
      if (row.pathType != kNoValue) {
        registry.SetValue(kMsInfoKey, kMsInfoPathValue, static_cast<std::uint32_t>(row.pathType),
                          Expand(row.pathData, programs, shared));
      }
      if (row.directoryType != kNoValue) {
        registry.SetValue(kSharedToolsLocationKey, kMsInfoDirectoryValue,
                          static_cast<std::uint32_t>(row.directoryType),
                          Expand(row.directoryData, programs, shared));
      }
    }

    RecordingRegistry recording(registry.Reader());
    std::vector<std::string> starts;
    const bool started = StartWindowsSysInfo(
        {recording, [&machine](const std::string& path) { return machine.FileExists(path); },
         [&machine, &starts](const std::string& commandLine) {
           // Noted before the attempt, so a start that fails is in the list too.
           starts.push_back(commandLine);
           return machine.Start(commandLine);
         }});

    EXPECT_EQ(started, row.started);
    EXPECT_EQ(recording.Reads(), row.expectedReads);
    EXPECT_EQ(starts, Expand(row.expectedStarts, programs, shared));
    EXPECT_EQ(recording.OpenKeyCount(), 0u);
    // back() on an empty list is undefined. A start reported without any attempt has already
    // failed a comparison above.
    if (started && !starts.empty()) {
      machine.ExpectRan(starts.back());
    }
  }
  registry.Reset();
}

}  // namespace tesslar::about::testing
