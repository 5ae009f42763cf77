// GetKeyValue over a registry in memory: text and number values, trimming of the final
// zero byte, the buffer limit, missing and refused keys, and a value without data.

#include <QtTest>

#include "get_key_value.h"
#include "memory_registry.h"

using namespace tesslar::about;

namespace {

const std::string kKey = "SOFTWARE\\Tesslar\\Test";
const std::string kValue = "Entry";
// Negative, so it can mark a row whose key lacks the entry; readsValue tests for it before casting
// the type to an unsigned number.
constexpr int kNoValue = -1;

// Copies by length, not up to the first zero, so "ab" with two zeros behind it reaches the
// registry as four bytes.
std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

}  // namespace

class GetKeyValueTest : public QObject {
  Q_OBJECT

 private slots:
  void readsValue_data();
  void readsValue();
};

void GetKeyValueTest::readsValue_data() {
  QTest::addColumn<bool>("keyPresent");
  QTest::addColumn<bool>("keyReadOnly");
  QTest::addColumn<int>("type");  // kNoValue: the key holds no value of that name
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QByteArray>("passedIn");
  // When true, only the exception is checked; the found and expected columns of such a row are not
  // compared.
  QTest::addColumn<bool>("raises");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QByteArray>("expected");

  // Text already in the caller's string; the rows for a missing key or value expect it to be
  // emptied, not left standing.
  const QByteArray stale("stale");
  const QByteArray fullBuffer(1024, 'x');
  // 1023 letters and a zero make 1024 bytes: the same size as the full buffer above, but one byte
  // shorter once the zero is trimmed.
  QByteArray fullBufferWithZero(1023, 'y');
  fullBufferWithZero.append('\0');

  // clang-format off
  QTest::newRow("text with its final zero byte")
      << true << false << int(kRegSz) << QByteArray("C:\\Tools\\msinfo32.exe", 22) << stale << false << true
      << QByteArray("C:\\Tools\\msinfo32.exe");
  QTest::newRow("text without a final zero byte keeps every byte")
      << true << false << int(kRegSz) << QByteArray("C:\\Tools") << stale << false << true << QByteArray("C:\\Tools");
  QTest::newRow("only one of two final zero bytes goes")
      << true << false << int(kRegSz) << QByteArray("ab\0\0", 4) << stale << false << true << QByteArray("ab\0", 3);
  // The zero trim applies to numbers as well: 260 is stored low byte first as 04 01 00 00, loses
  // its last byte, and 04 01 00 read backwards gives 000104, six digits instead of eight.
  QTest::newRow("number 260 loses its zero top byte")
      << true << false << int(kRegDword) << QByteArray("\x04\x01\x00\x00", 4) << stale << false << true
      << QByteArray("&h000104");
  // The last byte, 12, is not zero, so nothing is cut and CD 34 AB 12 reads backwards as 12AB34CD.
  QTest::newRow("number with every byte set, upper-case digits")
      << true << false << int(kRegDword) << QByteArray("\xCD\x34\xAB\x12", 4) << stale << false << true
      << QByteArray("&h12AB34CD");
  // The result is true although the text is untouched, so a caller cannot tell from it alone that
  // no text was delivered.
  QTest::newRow("expandable string leaves the text as passed in")
      << true << false << int(kRegExpandSz) << QByteArray("%SystemRoot%\\x", 15) << QByteArray("before") << false
      << true << QByteArray("before");
  QTest::newRow("1024 bytes fill the buffer exactly")
      << true << false << int(kRegSz) << fullBuffer << stale << false << true << fullBuffer;
  QTest::newRow("1024 bytes with a final zero byte")
      << true << false << int(kRegSz) << fullBufferWithZero << stale << false << true << fullBufferWithZero.left(1023);
  QTest::newRow("1025 bytes count as missing")
      << true << false << int(kRegSz) << QByteArray(1025, 'z') << stale << false << false << QByteArray();
  QTest::newRow("missing key")
      << false << false << kNoValue << QByteArray() << stale << false << false << QByteArray();
  QTest::newRow("missing value")
      << true << false << kNoValue << QByteArray() << stale << false << false << QByteArray();
  QTest::newRow("key that refuses write access is still read")
      << true << true << int(kRegSz) << QByteArray("C:\\MSInfo", 10) << stale << false << true
      << QByteArray("C:\\MSInfo");
  // Differs from a missing value: the entry exists with zero bytes, which ends in
  // EmptyRegistryValue instead of a false result.
  QTest::newRow("value without data is raised")
      << true << false << int(kRegSz) << QByteArray() << stale << true << false << QByteArray();
  QTest::newRow("number without data is raised too")
      << true << false << int(kRegDword) << QByteArray() << stale << true << false << QByteArray();
  // clang-format on
}

void GetKeyValueTest::readsValue() {
  QFETCH(bool, keyPresent);
  QFETCH(bool, keyReadOnly);
  QFETCH(int, type);
  QFETCH(QByteArray, stored);
  QFETCH(QByteArray, passedIn);
  QFETCH(bool, raises);
  QFETCH(bool, found);
  QFETCH(QByteArray, expected);

  MemoryRegistry registry;
  // A neighbouring key with the same value name must not be what is read.
  registry.SetValue(kHkeyLocalMachine, kKey + "\\Other", kValue, kRegSz, "wrong key");
  if (keyPresent) {
    registry.AddKey(
        kHkeyLocalMachine, kKey,
        keyReadOnly ? MemoryRegistry::Access::ReadOnly : MemoryRegistry::Access::ReadWrite);
    // Gives the key a value under a different name, so in the missing-value row the key has
    // content and the lookup must fail by name.
    registry.SetValue(kHkeyLocalMachine, kKey, "Other", kRegSz, "wrong value");
    if (type != kNoValue) {
      registry.SetValue(kHkeyLocalMachine, kKey, kValue, static_cast<std::uint32_t>(type),
                        Bytes(stored));
    }
  }

  std::string keyVal = Bytes(passedIn);
  if (raises) {
    QVERIFY_THROWS_EXCEPTION(EmptyRegistryValue,
                             GetKeyValue(registry, kHkeyLocalMachine, kKey, kValue, keyVal));
  } else {
    QCOMPARE(GetKeyValue(registry, kHkeyLocalMachine, kKey, kValue, keyVal), found);
    QCOMPARE(QByteArray::fromStdString(keyVal), expected);
  }
  // Reached after the expected exception as well, so the key must be closed on that way out too.
  QCOMPARE(registry.OpenKeyCount(), std::size_t{0});
}

QTEST_APPLESS_MAIN(GetKeyValueTest)
#include "get_key_value_test.moc"
