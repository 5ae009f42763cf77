// The Windows way of starting the system information tool, run against a registry in
// memory and a pretend file system: which value leads to which start, and when the user
// gets the message instead.

#include <QtTest>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory_registry.h"
#include "windows_sys_info.h"

using namespace tesslar::about;

namespace {

// Not a registry type; startsTool checks for it before the cast to an unsigned number and then
// writes no value.
constexpr int kAbsent = -1;
enum Keys { kNoKeys, kReadWriteKeys, kReadOnlyKeys };
const QString kPathRead = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH");
const QString kDirectoryRead = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO");

// Files that exist, and the programs started. Like the system, it refuses to start a
// command line that names no existing file.
struct PretendMachine {
  // Compared character by character, so msinfo32.exe and MSINFO32.EXE are two different files
  // here.
  std::set<std::string> files;
  // Holds refused and failing starts too, since Start adds the command line before it decides
  // anything.
  std::vector<std::string> startAttempts;
  bool fileTestThrows = false;
  bool startThrows = false;

  bool FileExists(const std::string& path) const {
    if (fileTestThrows) {
      throw std::runtime_error("file test failed");
    }
    return files.count(path) != 0;
  }
  // The whole command line must equal an entry in files, so an empty one is refused unless a test
  // lists it.
  bool Start(const std::string& commandLine) {
    startAttempts.push_back(commandLine);
    if (startThrows) {
      throw std::runtime_error("start failed");
    }
    return files.count(commandLine) != 0;
  }
};

// Turns recorded texts into the type of the expected columns, keeping order, duplicates and empty
// entries; a start with an empty command line therefore shows up as one empty string, not as an
// empty list.
QStringList ToQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) {
    list << QString::fromStdString(text);
  }
  return list;
}

// Both callbacks hold the machine by reference, so the attempts made during the call can be read
// from the caller's object afterwards.
bool Run(MemoryRegistry& registry, PretendMachine& machine) {
  return StartWindowsSysInfo(
      {registry, [&machine](const std::string& path) { return machine.FileExists(path); },
       [&machine](const std::string& commandLine) { return machine.Start(commandLine); }});
}

}  // namespace

class WindowsSysInfoTest : public QObject {
  Q_OBJECT

 private slots:
  void startsTool_data();
  void startsTool();
  void errorOfFileTestOrStartGivesMessage_data();
  void errorOfFileTestOrStartGivesMessage();
};

void WindowsSysInfoTest::startsTool_data() {
  QTest::addColumn<int>("keys");
  QTest::addColumn<int>("pathType");  // kAbsent: no "PATH" value
  QTest::addColumn<QByteArray>("pathData");
  QTest::addColumn<int>("directoryType");  // kAbsent: no "MSINFO" value
  QTest::addColumn<QByteArray>("directoryData");
  QTest::addColumn<QStringList>("existingFiles");
  QTest::addColumn<QStringList>("expectedReads");
  QTest::addColumn<QStringList>("expectedStarts");
  QTest::addColumn<bool>("started");  // false: the caller shows the message

  // The length 33 counts the 32 characters and the closing zero stored with the text; toolPath
  // below is the form after trimming.
  const QByteArray tool("C:\\Programme\\MSInfo\\msinfo32.exe", 33);
  const QString toolPath = QStringLiteral("C:\\Programme\\MSInfo\\msinfo32.exe");
  const QByteArray directory("C:\\Shared\\MSInfo", 17);
  // The directory value without its zero, joined by a backslash to the file name in capitals; the
  // set of files must hold exactly this spelling.
  const QString directoryTool = QStringLiteral("C:\\Shared\\MSInfo\\MSINFO32.EXE");
  const int sz = int(kRegSz);

  // clang-format off
  QTest::newRow("registered path starts, the tools directory is not read")
      << int(kReadWriteKeys) << sz << tool << sz << directory << QStringList{toolPath, directoryTool}
      << QStringList{kPathRead} << QStringList{toolPath} << true;
  // The attempt is listed although the file does not exist: the registered path goes to Start, and
  // its refusal ends the search even though the tools directory has the file.
  QTest::newRow("registered path of a missing file gives the message, no second lookup")
      << int(kReadWriteKeys) << sz << tool << sz << directory << QStringList{directoryTool}
      << QStringList{kPathRead} << QStringList{toolPath} << false;
  QTest::newRow("tools directory holding the file starts it")
      << int(kReadWriteKeys) << kAbsent << QByteArray() << sz << directory << QStringList{directoryTool}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{directoryTool} << true;
  // Here the file is looked for before a start, hence no attempt, unlike with a registered path.
  QTest::newRow("tools directory without the file gives the message")
      << int(kReadWriteKeys) << kAbsent << QByteArray() << sz << directory << QStringList{toolPath}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{} << false;
  QTest::newRow("neither value gives the message")
      << int(kReadWriteKeys) << kAbsent << QByteArray() << kAbsent << QByteArray() << QStringList{toolPath, directoryTool}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{} << false;
  // Types and data are ignored with kNoKeys. Without a key to open there is nothing to query, so
  // the list of reads stays empty as well.
  QTest::newRow("neither key gives the message")
      << int(kNoKeys) << sz << tool << sz << directory << QStringList{toolPath, directoryTool}
      << QStringList{} << QStringList{} << false;
  // The value counts as found but delivers no text, so one start with an empty command line is
  // tried and refused; the tools directory is not consulted.
  QTest::newRow("expandable path reads as empty and fails to start")
      << int(kReadWriteKeys) << int(kRegExpandSz) << tool << sz << directory << QStringList{toolPath, directoryTool}
      << QStringList{kPathRead} << QStringList{QString()} << false;
  // Reading a value of zero bytes raises, and this ends the whole search: the usable tools
  // directory is not read.
  QTest::newRow("path without data gives the message at once")
      << int(kReadWriteKeys) << sz << QByteArray() << sz << directory << QStringList{directoryTool}
      << QStringList{kPathRead} << QStringList{} << false;
  QTest::newRow("directory without data gives the message")
      << int(kReadWriteKeys) << kAbsent << QByteArray() << sz << QByteArray() << QStringList{directoryTool}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{} << false;
  // 1100 bytes exceed the 1024 byte buffer; the read is still listed because the query took place.
  QTest::newRow("directory over 1024 bytes counts as missing")
      << int(kReadWriteKeys) << kAbsent << QByteArray() << sz << QByteArray(1100, 'D') << QStringList{directoryTool}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{} << false;
  QTest::newRow("keys that refuse write access are read")
      << int(kReadOnlyKeys) << kAbsent << QByteArray() << sz << directory << QStringList{directoryTool}
      << QStringList{kPathRead, kDirectoryRead} << QStringList{directoryTool} << true;
  // clang-format on
}

void WindowsSysInfoTest::startsTool() {
  QFETCH(int, keys);
  QFETCH(int, pathType);
  QFETCH(QByteArray, pathData);
  QFETCH(int, directoryType);
  QFETCH(QByteArray, directoryData);
  QFETCH(QStringList, existingFiles);
  QFETCH(QStringList, expectedReads);
  QFETCH(QStringList, expectedStarts);
  QFETCH(bool, started);

  MemoryRegistry registry;
  if (keys != kNoKeys) {
    const auto access = keys == kReadOnlyKeys ? MemoryRegistry::Access::ReadOnly
                                              : MemoryRegistry::Access::ReadWrite;
    // Both keys exist even when a row leaves out their values, so a missing value is still queried
    // and appears among the reads.
    registry.AddKey(kHkeyLocalMachine, kMsInfoKey, access);
    registry.AddKey(kHkeyLocalMachine, kSharedToolsLocationKey, access);
  }
  if (keys != kNoKeys && pathType != kAbsent) {
    registry.SetValue(kHkeyLocalMachine, kMsInfoKey, kMsInfoPathValue,
                      static_cast<std::uint32_t>(pathType), pathData.toStdString());
  }
  if (keys != kNoKeys && directoryType != kAbsent) {
    registry.SetValue(kHkeyLocalMachine, kSharedToolsLocationKey, kMsInfoDirectoryValue,
                      static_cast<std::uint32_t>(directoryType), directoryData.toStdString());
  }
  PretendMachine machine;
  for (const QString& file : existingFiles) {
    machine.files.insert(file.toStdString());
  }

  QCOMPARE(Run(registry, machine), started);
  QCOMPARE(ToQStrings(registry.Reads()), expectedReads);
  QCOMPARE(ToQStrings(machine.startAttempts), expectedStarts);
  QCOMPARE(registry.OpenKeyCount(), std::size_t{0});
}

// Two rows leave out the registered path, to force the way through the tools directory.
void WindowsSysInfoTest::errorOfFileTestOrStartGivesMessage_data() {
  QTest::addColumn<bool>("registeredPath");
  QTest::addColumn<bool>("fileTestThrows");
  QTest::addColumn<bool>("startThrows");

  QTest::newRow("start of the registered path raises") << true << false << true;
  QTest::newRow("file test in the tools directory raises") << false << true << false;
  QTest::newRow("start from the tools directory raises") << false << false << true;
}

void WindowsSysInfoTest::errorOfFileTestOrStartGivesMessage() {
  QFETCH(bool, registeredPath);
  QFETCH(bool, fileTestThrows);
  QFETCH(bool, startThrows);

  MemoryRegistry registry;
  if (registeredPath) {
    registry.SetValue(kHkeyLocalMachine, kMsInfoKey, kMsInfoPathValue, kRegSz,
                      "C:\\MSInfo\\msinfo32.exe");
  }
  registry.SetValue(kHkeyLocalMachine, kSharedToolsLocationKey, kMsInfoDirectoryValue, kRegSz,
                    "C:\\MSInfo");
  PretendMachine machine;
  // Both spellings exist, so either start would succeed without the exception; the false result
  // must come from the error.
  machine.files = {"C:\\MSInfo\\msinfo32.exe", "C:\\MSInfo\\MSINFO32.EXE"};
  machine.fileTestThrows = fileTestThrows;
  machine.startThrows = startThrows;

  // The exception must be caught inside the call and turned into false; one that got out would
  // fail the test.
  QVERIFY(!Run(registry, machine));
  QCOMPARE(registry.OpenKeyCount(), std::size_t{0});
}

QTEST_APPLESS_MAIN(WindowsSysInfoTest)
#include "windows_sys_info_test.moc"
