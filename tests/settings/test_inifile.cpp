/*
 * Tests the INI file reader and writer by writing raw bytes to a file in a fresh temporary folder
 * and checking what IniFile reads back or leaves on disk. Most test functions are data-driven: a
 * _data function lists rows of file bytes, section and key, and the test function fetches one row,
 * writes it to the single path(), then calls ReadString, ReadInteger or WriteString. Writes are
 * checked byte for byte, so the rows pin down which lines are kept, where new lines go and which
 * line ending is used. Other tests cover refused input, file permissions, symbolic links, a
 * size-limited write and arbitrary bytes.
 */
#include "settings/inifile.h"
#include "storage/error.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace kvartix;

namespace {

// A failing QVERIFY or QCOMPARE returns only from this helper, so the calling test goes on with a
// missing or short file but is still marked as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns an empty array when the file can't be opened, so a missing file and an empty file
// compare alike here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows with this content write no file at all, so the test reads or writes a path that does not
// exist.
const QByteArray noFile = QByteArrayLiteral("<no file>");

/** A literal with its NUL bytes kept. */
template <qsizetype N> QByteArray raw(const char (&text)[N])
{
    // N - 1 drops the terminating NUL that the literal adds, and the length constructor keeps any
    // embedded NUL that a plain char pointer would end at.
    return QByteArray(text, N - 1);
}

} // namespace

/** The INI reader and writer under the three settings files. */
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so no file is carried over
    // between rows.
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void writeString_data();
    void writeString();
    void writeInteger();
    void writtenValueReadsBack();
    void rewriteIsStable_data();
    void rewriteIsStable();

    void failingWriteNamesTheFile();
    void unreadableFileIsNotReplaced();
    void lineBreakInValueIsRefused();
    void unstorableNamesAreRefused_data();
    void unstorableNamesAreRefused();
    void ownerOnlyNarrowsEveryWrite();
    void plainWriteKeepsPermissions();
    void fullDiskKeepsTheOldFile();
    void linkIsReplacedNotFollowed();
    void garbageNeverBreaksAFile_data();
    void garbageNeverBreaksAFile();

private:
    // Every test function uses this one file name inside its own fresh folder.
    QString path() const { return m_dir->filePath(QStringLiteral("setup.ini")); }
    // Replacing the pointer destroys the previous QTemporaryDir, which removes that folder and its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Every row reads with the default "<default>", so a row expecting d means the key was not found,
// while "" is a value that was found.
void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString d = QStringLiteral("<default>");
    const QByteArray email = "[EMAIL]\nHOST=smtp.example.fi\nPORT=587\n";
    QTest::newRow("missing file") << noFile << "EMAIL"
                                  << "HOST" << d;
    QTest::newRow("empty file") << QByteArray() << "EMAIL"
                                << "HOST" << d;
    QTest::newRow("found") << email << "EMAIL"
                           << "HOST"
                           << "smtp.example.fi";
    // Both the section name and the key are matched without regard to letter case.
    QTest::newRow("any letter case") << email << "email"
                                     << "Host"
                                     << "smtp.example.fi";
    QTest::newRow("lower-case file") << QByteArray("[email]\nhost=h\n") << "EMAIL"
                                     << "HOST"
                                     << "h";
    QTest::newRow("missing section") << email << "MAILTYPE"
                                     << "HOST" << d;
    QTest::newRow("missing key") << email << "EMAIL"
                                 << "BCC" << d;
    // HOST belongs to [A], so it must not be found under [EMAIL].
    QTest::newRow("key of another section")
        << QByteArray("[A]\nHOST=a\n[EMAIL]\nPORT=1\n") << "EMAIL"
        << "HOST" << d;
    QTest::newRow("key before any section") << QByteArray("HOST=x\n[EMAIL]\n") << "EMAIL"
                                            << "HOST" << d;
    QTest::newRow("blanks around") << QByteArray("  [ EMAIL ]  \n\t HOST \t=  h h \t\n") << "EMAIL"
                                   << "HOST"
                                   << "h h";
    QTest::newRow("empty value is a value") << QByteArray("[EMAIL]\nHOST=\n") << "EMAIL"
                                            << "HOST"
                                            << "";
    QTest::newRow("equals sign in value") << QByteArray("[H]\nSTRING=a=b=\n") << "H"
                                          << "STRING"
                                          << "a=b=";
    // With a key repeated in one section, the first line wins.
    QTest::newRow("first of two") << QByteArray("[E]\nK=1\nK=2\n") << "E"
                                  << "K"
                                  << "1";
    // [e] matches E, so a later section of the same name is searched when the earlier one lacks
    // the key.
    QTest::newRow("second section of that name") << QByteArray("[E]\nA=1\n[X]\n[e]\nK=2\n") << "E"
                                                 << "K"
                                                 << "2";
    QTest::newRow("comment is no key") << QByteArray("[E]\n;K=1\n#K=2\n") << "E"
                                       << "K" << d;
    // The three leading bytes are a UTF-8 byte order mark, which must not become part of the first
    // section's name.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[E]\nK=v\n") << "E"
                               << "K"
                               << "v";
    QTest::newRow("crlf") << QByteArray("[E]\r\nK=v\r\n") << "E"
                          << "K"
                          << "v";
    QTest::newRow("no final line ending") << QByteArray("[E]\nK=v") << "E"
                                          << "K"
                                          << "v";
    QTest::newRow("utf-8 value") << QByteArray("[E]\nK=Sähkö\n") << "E"
                                 << "K" << QStringLiteral("Sähkö");
    // These bytes are not valid UTF-8, so the line is expected to be read as Latin-1, giving the
    // same text as the UTF-8 row above.
    QTest::newRow("latin-1 line of an old file") << QByteArray("[E]\nK=S\xE4hk\xF6\n") << "E"
                                                 << "K" << QStringLiteral("Sähkö");
    // A line starting with '[' but lacking ']' neither starts a section nor ends [E].
    QTest::newRow("bracket without its pair starts nothing")
        << QByteArray("[E]\n[broken\nK=v\n") << "E"
        << "K"
        << "v";
    QTest::newRow("line without equals sign") << QByteArray("[E]\njunk\nK=v\n") << "E"
                                              << "K"
                                              << "v";
}

// Each row writes its content unless it is noFile, then reads through a new IniFile with the same
// "<default>" that the rows expect.
void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    if (content != noFile)
        writeBytes(path(), content);
    QCOMPARE(IniFile(path()).ReadString(section, key, QStringLiteral("<default>")), expected);
}

// The default passed is -1, so every row expecting -1 is a value that was refused, not the number
// -1.
void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << QByteArray("587") << 587;
    QTest::newRow("blanks around") << QByteArray("  465 ") << 465;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("minus sign") << QByteArray("-3") << -3;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    // One more than INT_MAX, so it overflows int and falls back to the default.
    QTest::newRow("too large") << QByteArray("2147483648") << -1;
    QTest::newRow("letters inside") << QByteArray("58x7") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("sign only") << QByteArray("-") << -1;
    // Only plain decimal digits with an optional sign are accepted, not a 0x prefix.
    QTest::newRow("hexadecimal") << QByteArray("0x10") << -1;
    QTest::newRow("decimal comma") << QByteArray("5,0") << -1;
    QTest::newRow("blank inside") << QByteArray("5 87") << -1;
    // These two bytes are a UTF-8 digit outside ASCII, which must not count as a digit.
    QTest::newRow("arabic-indic digit") << QByteArray("\xD9\xA5") << -1;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);

    writeBytes(path(), "[EMAIL]\nPORT=" + value + "\n");
    QCOMPARE(IniFile(path()).ReadInteger(QStringLiteral("EMAIL"), QStringLiteral("PORT"), -1),
             expected);
    // The missing key returns its own default 9 regardless of the row, so the default is taken
    // from the call and not fixed.
    QCOMPARE(IniFile(path()).ReadInteger(QStringLiteral("EMAIL"), QStringLiteral("NONE"), 9), 9);
}

// Every row writes the value "v" and lists the whole file expected afterwards.
void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << noFile << "S"
                              << "K" << QByteArray("[S]\nK=v\n");
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "K" << QByteArray("[S]\nK=v\n");
    // Only the matching line changes; the comment, the blank line and the same key in [B] stay
    // byte for byte.
    QTest::newRow("replaced in place, the rest kept")
        << QByteArray("; settings\n[A]\nX=1\nK=old\nY=2\n\n[B]\nK=b\n") << "A"
        << "K" << QByteArray("; settings\n[A]\nX=1\nK=v\nY=2\n\n[B]\nK=b\n");
    QTest::newRow("found whatever the letter case, spelling kept")
        << QByteArray("[email]\nHost=old\n") << "EMAIL"
        << "HOST" << QByteArray("[email]\nHost=v\n");
    // The key's spelling and the blanks before and after '=' are kept; only the value is replaced.
    QTest::newRow("blanks around the sign kept") << QByteArray("[A]\n  K = old\n") << "A"
                                                 << "K" << QByteArray("[A]\n  K = v\n");
    // A new key goes after the section's last key line and before the blank line that ends the
    // section.
    QTest::newRow("new key at the end of its section")
        << QByteArray("[A]\nX=1\n\n[B]\nY=2\n") << "A"
        << "K" << QByteArray("[A]\nX=1\nK=v\n\n[B]\nY=2\n");
    QTest::newRow("new key in an empty last section") << QByteArray("[A]") << "A"
                                                      << "K" << QByteArray("[A]\nK=v\n");
    // A commented-out ;K line is not the key, so K=v is added after it.
    QTest::newRow("new key after the section's comment")
        << QByteArray("[A]\nX=1\n;K=commented\n\n") << "A"
        << "K" << QByteArray("[A]\nX=1\n;K=commented\nK=v\n\n");
    // A new section at the end is preceded by one blank line, unless the file already ends with
    // one, as the row at 229 shows.
    QTest::newRow("new section at the end") << QByteArray("[A]\nX=1\n") << "B"
                                            << "K" << QByteArray("[A]\nX=1\n\n[B]\nK=v\n");
    // The missing line ending is added before the new line, so the two lines don't join.
    QTest::newRow("no final line ending") << QByteArray("[A]\nX=1") << "A"
                                          << "K" << QByteArray("[A]\nX=1\nK=v\n");
    QTest::newRow("new section after a blank line") << QByteArray("[A]\nX=1\n\n") << "B"
                                                    << "K" << QByteArray("[A]\nX=1\n\n[B]\nK=v\n");
    // New lines take the file's own CRLF endings.
    QTest::newRow("crlf kept") << QByteArray("[A]\r\nX=1\r\n") << "A"
                               << "K" << QByteArray("[A]\r\nX=1\r\nK=v\r\n");
    QTest::newRow("bom kept") << QByteArray("\xEF\xBB\xBF[A]\nK=1\n") << "A"
                              << "K" << QByteArray("\xEF\xBB\xBF[A]\nK=v\n");
    QTest::newRow("second section of that name") << QByteArray("[A]\nX=1\n[B]\n[A]\nK=old\n") << "A"
                                                 << "K" << QByteArray("[A]\nX=1\n[B]\n[A]\nK=v\n");
    // When a section name appears twice and neither has the key, the new key joins the first
    // section of that name.
    QTest::newRow("new key goes to the first section of that name")
        << QByteArray("[A]\nX=1\n[B]\n[A]\nY=2\n") << "A"
        << "K" << QByteArray("[A]\nX=1\nK=v\n[B]\n[A]\nY=2\n");
    // raw keeps the leading NUL byte; bytes that are not text outside the changed line must
    // survive unchanged.
    QTest::newRow("bytes that aren't text kept")
        << raw("\x00\xFF\xFE junk\n[A]\nK=1\n\x80\n") << "A"
        << "K" << raw("\x00\xFF\xFE junk\n[A]\nK=v\n\x80\n");
    // The old Latin-1 value is replaced; the rest of the line is written back as UTF-8, which for
    // this ASCII key and value is plain bytes.
    QTest::newRow("latin-1 key line becomes utf-8") << QByteArray("[A]\nK=S\xE4hk\xF6\n") << "A"
                                                    << "K" << QByteArray("[A]\nK=v\n");
}

// Besides the exact bytes, each row checks that the value reads back and that no other file is
// left in the folder.
void TestIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    if (before != noFile)
        writeBytes(path(), before);
    IniFile(path()).WriteString(section, key, QStringLiteral("v"));
    QCOMPARE(fileBytes(path()), after);
    QCOMPARE(IniFile(path()).ReadString(section, key, QString()), QStringLiteral("v"));
    // Written whole through a temporary file that is gone afterwards.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("setup.ini")});
}

// The second write replaces the first line, so the file holds one PORT line with the sign kept.
void TestIniFile::writeInteger()
{
    IniFile ini(path());
    ini.WriteInteger(QStringLiteral("EMAIL"), QStringLiteral("PORT"), 465);
    ini.WriteInteger(QStringLiteral("EMAIL"), QStringLiteral("PORT"), -12);
    QCOMPARE(fileBytes(path()), QByteArray("[EMAIL]\nPORT=-12\n"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("EMAIL"), QStringLiteral("PORT"), 0), -12);
}

// The value holds brackets, '=' and ';', which must be stored as text and not taken as a section,
// separator or comment; the second write rewrites the file around it.
void TestIniFile::writtenValueReadsBack()
{
    IniFile ini(path());
    const QString value = QStringLiteral("Ääkköset, [sulut], = ja ; kelpaavat");
    ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), value);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("OTHER"), QStringLiteral("x"));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), QString()), value);
    QVERIFY(fileBytes(path()).contains(value.toUtf8())); // written as UTF-8
}

// Each row writes a value under [A] and gives the bytes expected after both of two identical
// writes.
void TestIniFile::rewriteIsStable_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // A value reads back without its blanks, so they are not stored either: else every
    // rewrite would add them again after the file's own blank.
    QTest::newRow("value with a leading blank") << QByteArray("[A]\nK= v\n") << "K"
                                                << " v" << QByteArray("[A]\nK= v\n");
    QTest::newRow("value with blanks around") << QByteArray("[A]\nK=1\n") << "K"
                                              << "\t v \t" << QByteArray("[A]\nK=v\n");
    // The key byte is read as Latin-1 and matches "ä"; the rewritten line is UTF-8, turning that
    // one byte into the two bytes C3 A4.
    QTest::newRow("latin-1 key") << QByteArray("[A]\n\xE4=1\n") << QStringLiteral("ä") << "v"
                                 << QByteArray("[A]\n\xC3\xA4=v\n");
    // The key's bytes alone are valid UTF-8 ("ä"), but the line as a whole is Latin-1.
    QTest::newRow("latin-1 key whose bytes look like utf-8")
        << QByteArray("[A]\n\xC3\xA4=\xE4\n") << QStringLiteral("Ã¤") << "v"
        << QByteArray("[A]\n\xC3\x83\xC2\xA4=v\n");
}

// Two rounds through the same IniFile show that writing the same value again leaves the file
// unchanged, and reading returns the value without its outer blanks.
void TestIniFile::rewriteIsStable()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    writeBytes(path(), before);
    IniFile ini(path());
    for (int round = 1; round <= 2; ++round) {
        ini.WriteString(QStringLiteral("A"), key, value);
        QCOMPARE(fileBytes(path()), after);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), key, QStringLiteral("<default>")),
                 value.trimmed());
    }
}

// The parent folder does not exist, so the write must throw.
void TestIniFile::failingWriteNamesTheFile()
{
    const QString missing = m_dir->filePath(QStringLiteral("no-such-folder/setup.ini"));
    try {
        IniFile(missing).WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"),
                                     QStringLiteral("secret-value"));
        QFAIL("a write into a missing folder succeeded");
    } catch (const Error &error) {
        // The message must begin with the expected wording and hold the file's native path, but
        // never the value being written.
        QVERIFY2(error.message().startsWith(QStringLiteral("Asetustiedostoon ")),
                 qPrintable(error.message()));
        QVERIFY(error.message().contains(QDir::toNativeSeparators(missing)));
        QVERIFY(!error.message().contains(QStringLiteral("secret-value")));
    }
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(missing));
}

// Two cases: a folder in the file's place, and a file the user may write but not read.
void TestIniFile::unreadableFileIsNotReplaced()
{
    // A folder in the file's place reads as no file, and is never written over.
    const QString folder = m_dir->filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(
        IniFile(folder).ReadString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("d")),
        QStringLiteral("d"));
    // The write must throw, and the check on the next lines shows the folder is not replaced by a
    // file.
    QVERIFY_THROWS_EXCEPTION(
        Error,
        IniFile(folder).WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v")));
    QVERIFY(QFileInfo(folder).isDir());

    writeBytes(path(), "[A]\nX=1\n");
    // Leaving only the owner's write bit makes the file unreadable, unless the user can read any
    // file.
    QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
    if (QFile file(path()); file.open(QIODevice::ReadOnly))
        QSKIP("this user reads every file (root); nothing to test");
    // The write must fail rather than rebuild the file from contents it could not read, which
    // would drop X=1.
    QVERIFY_THROWS_EXCEPTION(
        Error,
        IniFile(path()).WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v")));
    // An unreadable file reads as if it had no keys, giving the default.
    QCOMPARE(
        IniFile(path()).ReadString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("d")),
        QStringLiteral("d"));
    // Read permission is restored only so the test can check the bytes are unchanged.
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(fileBytes(path()), QByteArray("[A]\nX=1\n"));
}

// A value with a line break could add lines such as a new section; "\n" and a lone "\r" are both
// refused by WriteString and by the static checkStorable.
void TestIniFile::lineBreakInValueIsRefused()
{
    writeBytes(path(), "[EMAIL]\nHOST=a\n");
    for (const QString &value : {QStringLiteral("b\n[HELP]\nSTRING=x"), QStringLiteral("b\rc")}) {
        QVERIFY_THROWS_EXCEPTION(Error, IniFile(path()).WriteString(QStringLiteral("EMAIL"),
                                                                    QStringLiteral("HOST"), value));
        QVERIFY_THROWS_EXCEPTION(Error, IniFile::checkStorable(path(), value));
    }
    // Both refused writes leave the file as it was.
    QCOMPARE(fileBytes(path()), QByteArray("[EMAIL]\nHOST=a\n"));
}

// Each name here could not be written as a line that reads back as the same section or key.
void TestIniFile::unstorableNamesAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty section") << ""
                                   << "K";
    QTest::newRow("bracket in the section") << "A]"
                                            << "K";
    QTest::newRow("blank around the key") << "A"
                                          << " K";
    QTest::newRow("equals sign in the key") << "A"
                                            << "K=1";
    QTest::newRow("comment sign starts the key") << "A"
                                                 << ";K";
    // Written as "?", such a name would never be found again, and every write would add it.
    QTest::newRow("lone surrogate in the section") << QString(QChar(0xDC00)) << "K";
    QTest::newRow("lone surrogate in the key") << "A" << QStringLiteral("K") + QChar(0xD800);
}

// The write must throw and leave the file's bytes untouched.
void TestIniFile::unstorableNamesAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    writeBytes(path(), "[A]\nK=1\n");
    QVERIFY_THROWS_EXCEPTION(Error, IniFile(path()).WriteString(section, key, QStringLiteral("v")));
    QCOMPARE(fileBytes(path()), QByteArray("[A]\nK=1\n"));
}

// With setOwnerOnly(true), both an existing shared file and a newly created file end up readable
// and writable by the owner only.
void TestIniFile::ownerOnlyNarrowsEveryWrite()
{
    writeBytes(path(), "[A]\nX=1\n");
    QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    IniFile ini(path());
    ini.setOwnerOnly(true);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    // QFile's ReadUser and WriteUser bits describe the current user and vary with who runs the
    // test, so they are masked out before comparing.
    QCOMPARE(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    const QString fresh = m_dir->filePath(QStringLiteral("fresh.ini"));
    IniFile freshIni(fresh);
    freshIni.setOwnerOnly(true);
    freshIni.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    QCOMPARE(QFile::permissions(fresh) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

// Without setOwnerOnly, rewriting the file keeps its group and other read bits.
void TestIniFile::plainWriteKeepsPermissions()
{
    writeBytes(path(), "[A]\nX=1\n");
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path(), shared));
    IniFile(path()).WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    QCOMPARE(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser), shared);
}

// The size limit equals the old file's 17 bytes, while the new content "[SETUP]\nVKORKO=11,5\n" is
// 20 bytes, so writing it must fail.
void TestIniFile::fullDiskKeepsTheOldFile()
{
    const QByteArray before("[SETUP]\nVKORKO=8\n");
    writeBytes(path(), before);
    // Room for the old file's size but not for the new one.
    const test::ChildOutcome outcome = test::runWithFileSizeLimit(before.size(), [&] {
        try {
            IniFile(path()).WriteString(QStringLiteral("SETUP"), QStringLiteral("VKORKO"),
                                        QStringLiteral("11,5"));
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    });
    // The run must have ended normally, and its message must name the file and use the expected
    // size-limit wording.
    QVERIFY(outcome.exited);
    QVERIFY2(outcome.text.contains(QDir::toNativeSeparators(path())), qPrintable(outcome.text));
    QVERIFY2(outcome.text.contains(QStringLiteral("sallittu koko")), qPrintable(outcome.text));
    // The old file is intact and the temporary file is gone.
    QCOMPARE(fileBytes(path()), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("setup.ini")});
}

// path() is a symbolic link to a shared target; after an owner-only write it must be a regular
// file of its own.
void TestIniFile::linkIsReplacedNotFollowed()
{
    const QString target = m_dir->filePath(QStringLiteral("target.ini"));
    writeBytes(target, "[OTHER]\nX=1\n");
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    QVERIFY(QFile::link(target, path()));

    IniFile ini(path());
    ini.setOwnerOnly(true);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));

    QVERIFY(!QFileInfo(path()).isSymLink());
    // The old contents are read through the link, and the new section is added after them.
    QCOMPARE(fileBytes(path()), QByteArray("[OTHER]\nX=1\n\n[A]\nK=v\n"));
    QCOMPARE(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // The link's target is neither written nor narrowed.
    QCOMPARE(fileBytes(target), QByteArray("[OTHER]\nX=1\n"));
    QVERIFY(QFile::permissions(target) & QFile::ReadOther);
}

// Hand-made malformed files plus eight pseudo-random ones.
void TestIniFile::garbageNeverBreaksAFile_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("only a bracket") << QByteArray("[");
    QTest::newRow("brackets and signs") << QByteArray("[]\n=\n]\n[=]\n==\n[[[\n;\n#");
    QTest::newRow("carriage returns alone") << QByteArray("[A]\rK=1\r\r\n\r");
    QTest::newRow("nul bytes") << raw("[A]\0K=1\n\0\0\0");
    QTest::newRow("bom alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("broken utf-8") << QByteArray("\xC3\n\xE2\x82\n\xF0\x9F\x98\n[\xFF]\n");
    // An 8 MiB value line and a 1 MiB section name.
    QTest::newRow("huge line") << (QByteArray("[A]\nK=") + QByteArray(8 << 20, 'x') + "\n");
    QTest::newRow("huge section name") << (QByteArray("[") + QByteArray(1 << 20, 'S') + "]\nK=1\n");
    // Fixed seeds 1 to 8 give files of 1 to 4096 bytes, since bounded(4096) returns 0 to 4095.
    for (quint32 seed = 1; seed <= 8; ++seed) {
        QRandomGenerator random(seed); // the same bytes on every run
        QByteArray bytes(1 + int(random.bounded(4096)), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        QTest::newRow(("random " + QByteArray::number(seed)).constData()) << bytes;
    }
}

// No input may throw on read; a section absent from the content returns the defaults, and reads of
// [A] K are not checked because some rows hold that key.
void TestIniFile::garbageNeverBreaksAFile()
{
    QFETCH(QByteArray, content);

    writeBytes(path(), content);
    IniFile ini(path());
    QCOMPARE(
        ini.ReadString(QStringLiteral("KVARTIXTEST"), QStringLiteral("K"), QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("KVARTIXTEST"), QStringLiteral("K"), 7), 7);
    ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), QString());
    ini.ReadInteger(QStringLiteral("A"), QStringLiteral("K"), 0);

    // The new section is added after the old contents, which stay byte for byte.
    ini.WriteString(QStringLiteral("KVARTIXTEST"), QStringLiteral("K"), QStringLiteral("v"));
    const QByteArray after = fileBytes(path());
    QVERIFY(after.startsWith(content));
    // The appended lines may use either line ending, following whatever the file's content
    // suggests.
    QVERIFY(after.endsWith("[KVARTIXTEST]\nK=v\n") || after.endsWith("[KVARTIXTEST]\r\nK=v\r\n"));
    QCOMPARE(ini.ReadString(QStringLiteral("KVARTIXTEST"), QStringLiteral("K"), QString()),
             QStringLiteral("v"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
