/*
 * Checks the scrambling pair InternalEncrypt and InternalDecrypt, and TCryptingIni, which runs a
 * pair over each string and integer it writes and reads. The small helpers wrap the out-parameter
 * calls so that results can be compared directly. markValue and unmarkValue form a pair whose
 * effect is plain to see in the file. The tests check several things. The stored text has the
 * shape "$HH$00", once per character. The key update is traced by hand. Characters past U+00FF are
 * refused, malformed text is rejected with dest left alone, and TCryptingIni is covered before
 * set-up, with the internal pair, with a custom pair, with integers and with defaults.
 */
#include "settings/cryptingini.h"
#include "settings/scrambler.h"
#include "storage/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kvartix;

namespace {

// Exceptions from InternalEncrypt pass straight through, so a test that calls this with a
// character past U+00FF ends in a thrown Error, not in an empty result.
QString encrypt(const QString &text, quint16 key)
{
    QString out;
    InternalEncrypt(text, key, out);
    return out;
}

QString decrypt(const QString &text, quint16 key)
{
    QString out;
    InternalDecrypt(text, key, out);
    return out;
}

// A file that can't be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A caller's own pair for SetCryptingData(): marks a value so its passage is visible.
void markValue(const QString &source, quint16, QString &dest)
{
    // The prefix goes in front of the value unchanged, so the written file shows plainly whether
    // this procedure ran.
    dest = QStringLiteral("enc:") + source;
}

void unmarkValue(const QString &source, quint16, QString &dest)
{
    dest = source.startsWith(QStringLiteral("enc:")) ? source.mid(4) : QStringLiteral("??");
}

} // namespace

/** The password file's scrambler and the INI class that applies it. */
class TestScrambler : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void documentedKeyUpdate_data();
    void documentedKeyUpdate();
    void lastCharacterChangesOnlyItsTriplet();
    void refusesCharactersBeyondLatin1_data();
    void refusesCharactersBeyondLatin1();
    void detectsMalformedValues_data();
    void detectsMalformedValues();
    void readsOddButWellFormedValues();

    void cryptingIniPassesValuesThroughUntilSetUp();
    void cryptingIniWithInternalVersion();
    void cryptingIniWithOwnProcedures();
    void cryptingIniScramblesIntegers();
    void cryptingIniReportsMalformedValue();
    void cryptingIniDefaultBeyondLatin1();
};

// Five texts are crossed with four keys: zero, a mid value, all ones and the program key. Each row
// name carries the key in decimal, so 0x1234 gives "ascii, key 4660".
void TestScrambler::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<quint16>("key");

    const QList<quint16> keys{0, 0x1234, 0xFFFF, programScrambleKey()};
    for (const quint16 key : keys) {
        const QByteArray k = QByteArray::number(key);
        QTest::newRow("one letter, key " + k) << QStringLiteral("a") << key;
        QTest::newRow("ascii, key " + k) << QStringLiteral("Salasana 123!") << key;
        QTest::newRow("finnish letters, key " + k) << QStringLiteral("äöå ÄÖÅ") << key;
        // The bytes 0x01, 0x7F, 0x80 and 0xFF sit on both sides of the ASCII limit and at the top
        // of Latin-1.
        QTest::newRow("latin-1 edges, key " + k)
            << (QString(QChar(0x01)) + QChar(0x7F) + QChar(0x80) + QChar(0xFF)) << key;
        QTest::newRow("long, key " + k)
            << QStringLiteral("gmail-app-password ").repeated(20) << key;
    }
}

void TestScrambler::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(quint16, key);

    const QString stored = encrypt(plain, key);
    // Each character becomes six characters, so "Salasana 123!", with 13 characters, gives 78. The
    // pattern below also requires upper-case hex and a zero high byte in every triplet.
    QCOMPARE(stored.size(), plain.size() * 6);
    static const QRegularExpression triplets(QStringLiteral("^(\\$[0-9A-F]{2}\\$00)+$"));
    QVERIFY2(triplets.match(stored).hasMatch(), qPrintable(stored));
    QCOMPARE(decrypt(stored, key), plain);
    if (key != 0) {
        // The key is what makes the stored text unreadable.
        QVERIFY(stored != encrypt(plain, 0));
    }
}

void TestScrambler::documentedKeyUpdate_data()
{
    QTest::addColumn<quint16>("key");
    QTest::newRow("zero") << quint16(0);
    QTest::newRow("high byte only") << quint16(0x1200);
    QTest::newRow("wraps on the first update") << quint16(0xFFFF);
    QTest::newRow("program key") << programScrambleKey();
}

void TestScrambler::documentedKeyUpdate()
{
    QFETCH(quint16, key);

    // Worked by hand from the file format: low byte XOR the key's high byte, then
    // K = (K + scrambled) * multiplier + addend, modulo 65,536.
    const auto next = [](quint32 k, quint32 scrambled) {
        // The sum is masked to 16 bits before the multiply, and the cast reduces the result modulo
        // 65,536. For key 0xFFFF and 'A', the scrambled byte is 0x41 ^ 0xFF = 0xBE, and 0xFFFF +
        // 0xBE = 0x100BD is masked down to 0x00BD.
        return quint16(((k + scrambled) & 0xFFFF) * KVARTIX_SCRAMBLE_MULTIPLIER +
                       KVARTIX_SCRAMBLE_ADDEND);
    };
    const QString plain = QStringLiteral("Aä~");
    QString expected;
    quint16 k = key;
    for (const QChar c : plain) {
        // Only the low byte of the character counts: 'ä' is 0xE4, which is XORed with the key's
        // current high byte.
        const quint8 scrambled = quint8((c.unicode() & 0xFF) ^ (k >> 8));
        // The byte is padded to two hex digits and upper-cased, matching the "$HH$00" form that
        // roundTrip checks.
        expected += QStringLiteral("$%1$00").arg(scrambled, 2, 16, QLatin1Char('0')).toUpper();
        k = next(k, scrambled);
    }
    QCOMPARE(encrypt(plain, key), expected);
    QCOMPARE(encrypt(QStringLiteral("A"), 0x1200), QStringLiteral("$53$00")); // 0x41 ^ 0x12
}

// The key that scrambles a character depends only on the characters before it. So changing the
// ninth of nine characters leaves the first eight triplets (48 characters) equal. Only the hex
// pair of the last triplet changes, and its "$00" tail stays the same.
void TestScrambler::lastCharacterChangesOnlyItsTriplet()
{
    const quint16 key = programScrambleKey();
    const QString a = encrypt(QStringLiteral("salasana1"), key);
    const QString b = encrypt(QStringLiteral("salasana2"), key);
    QCOMPARE(a.size(), 54);
    QCOMPARE(a.left(48), b.left(48));
    QVERIFY(a.mid(48, 3) != b.mid(48, 3));
    QCOMPARE(a.mid(51), QStringLiteral("$00"));
    QCOMPARE(b.mid(51), QStringLiteral("$00"));
}

// The rows cover a Latin-1 prefix followed by U+20AC, the first code point past Latin-1, and a
// character stored as a surrogate pair.
void TestScrambler::refusesCharactersBeyondLatin1_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("euro sign") << QStringLiteral("äöå€");
    QTest::newRow("first beyond") << (QStringLiteral("abc") + QChar(0x100));
    QTest::newRow("outside the basic plane") << QStringLiteral("pw\U0001F600");
}

void TestScrambler::refusesCharactersBeyondLatin1()
{
    QFETCH(QString, plain);

    // isScramblable has to agree with InternalEncrypt, so a caller can check a value before trying
    // to store it.
    QVERIFY(!isScramblable(plain));
    QString dest = QStringLiteral("untouched");
    // The refusal must be an Error whose message starts with the fixed text and doesn't repeat the
    // password. dest must be left as it was, not filled with a partial result.
    try {
        InternalEncrypt(plain, programScrambleKey(), dest);
        QFAIL("a character beyond U+00FF was scrambled");
    } catch (const Error &error) {
        QVERIFY(error.message().startsWith(QStringLiteral("Salasanaa ei voi tallentaa")));
        QVERIFY2(!error.message().contains(plain), "the error text shows the password");
    }
    QCOMPARE(dest, QStringLiteral("untouched"));
}

void TestScrambler::detectsMalformedValues_data()
{
    QTest::addColumn<QString>("stored");
    // The rows cover groups that are too short, missing "$" signs, non-hex digits, blanks, plain
    // text and a minus sign used as a digit. Each must throw MalformedScrambledValue.
    QTest::newRow("short group") << QStringLiteral("$0");
    QTest::newRow("no dollar signs") << QStringLiteral("abc");
    QTest::newRow("not hexadecimal") << QStringLiteral("$GG$00");
    QTest::newRow("short last group") << QStringLiteral("$41$0");
    QTest::newRow("blank inside") << QStringLiteral("$41 $00");
    QTest::newRow("leading blank") << QStringLiteral(" $41$00");
    QTest::newRow("plain password") << QStringLiteral("salasana");
    QTest::newRow("sign in a digit") << QStringLiteral("$-1$00");
}

void TestScrambler::detectsMalformedValues()
{
    QFETCH(QString, stored);

    QString dest = QStringLiteral("untouched");
    QVERIFY_THROWS_EXCEPTION(MalformedScrambledValue,
                             InternalDecrypt(stored, programScrambleKey(), dest));
    // Decryption that fails must leave the output untouched, with no partly decoded password.
    QCOMPARE(dest, QStringLiteral("untouched"));
}

void TestScrambler::readsOddButWellFormedValues()
{
    // Empty input is valid in both directions and gives empty output.
    QCOMPARE(decrypt(QString(), 0x1234), QString());
    QCOMPARE(encrypt(QString(), 0x1234), QString());
    // Lower-case digits are hexadecimal too.
    QCOMPARE(decrypt(QStringLiteral("$53$00"), 0x1200), QStringLiteral("A"));
    // With key 0x1200 the first byte is XORed with 0x12, so 0x5A ^ 0x12 = 0x48, which is 'H'.
    QCOMPARE(decrypt(QStringLiteral("$5a$00"), 0x1200), QStringLiteral("H"));
    // An unpaired last byte makes no character.
    QCOMPARE(decrypt(QStringLiteral("$53$00$41"), 0x1200), QStringLiteral("A"));
    // A high byte other than zero is dropped from the character but still moves the key.
    QCOMPARE(decrypt(QStringLiteral("$53$07"), 0x1200), QStringLiteral("A"));
}

// Before UseInternalVersion or SetCryptingData is called, values are written and read as they are,
// in a plain "[SECTION]\nKEY=value\n" layout.
void TestScrambler::cryptingIniPassesValuesThroughUntilSetUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    TCryptingIni ini(path);
    ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("plain"));
    QCOMPARE(fileBytes(path), QByteArray("[HELP]\nSTRING=plain\n"));
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"), QString()),
             QStringLiteral("plain"));
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("OTHER"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestScrambler::cryptingIniWithInternalVersion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    // The key is an arbitrary value, different from the program key.
    const quint16 key = 0x4D2E;
    {
        TCryptingIni ini(path);
        ini.UseInternalVersion(key);
        ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("sala"));
    }
    // The scrambler only emits '$' and hex digits, so its output turned into Latin-1 is exactly
    // the bytes on disk.
    QCOMPARE(fileBytes(path),
             "[HELP]\nSTRING=" + encrypt(QStringLiteral("sala"), key).toLatin1() + '\n');

    TCryptingIni ini(path);
    ini.UseInternalVersion(key);
    // Section and key names are matched regardless of case: lower-case names find the upper-case
    // entry.
    QCOMPARE(ini.ReadString(QStringLiteral("help"), QStringLiteral("string"), QString()),
             QStringLiteral("sala"));
    // A missing key yields the default itself, scrambled and unscrambled again.
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("MISSING"),
                            QStringLiteral("********")),
             QStringLiteral("********"));
    // A null default comes back null and empty, with nothing scrambled for it.
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("MISSING"), QString()),
             QString());

    // An empty value is stored as an empty value and reads back empty, not as the default.
    ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), QString());
    // The empty value is written as "STRING=" with nothing scrambled, and the whole file is
    // rewritten to just that entry.
    QCOMPARE(fileBytes(path), QByteArray("[HELP]\nSTRING=\n"));
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"),
                            QStringLiteral("********")),
             QString());
}

void TestScrambler::cryptingIniWithOwnProcedures()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    TCryptingIni ini(path);
    // The 7 is the key handed to both procedures; markValue and unmarkValue ignore it.
    ini.SetCryptingData(&markValue, &unmarkValue, 7);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    QCOMPARE(fileBytes(path), QByteArray("[A]\nK=enc:v\n"));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), QString()),
             QStringLiteral("v"));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("MISSING"), QStringLiteral("d")),
             QStringLiteral("d"));

    // With only the scrambling half installed, the scrambled default comes back as it is.
    ini.SetCryptingData(&markValue, nullptr, 7);
    // The default goes through markValue on its way in. With no unscrambling procedure it is
    // returned still marked.
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("MISSING"), QStringLiteral("d")),
             QStringLiteral("enc:d"));
}

// Integers pass through the scrambler as text, so the number 587 must not appear in the file, yet
// ReadInteger still gets it back.
void TestScrambler::cryptingIniScramblesIntegers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    TCryptingIni ini(path);
    ini.UseInternalVersion(programScrambleKey());
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("N"), 587);
    QVERIFY(!fileBytes(path).contains("587"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("N"), 0), 587);
    QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("MISSING"), 25), 25);
}

// The broken value is written by hand, because TCryptingIni never produces one itself.
void TestScrambler::cryptingIniReportsMalformedValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[HELP]\nSTRING=$GG$00\n");
    }
    TCryptingIni ini(path);
    ini.UseInternalVersion(programScrambleKey());
    // A malformed stored value is reported as an exception, not replaced by the default "x".
    QVERIFY_THROWS_EXCEPTION(
        MalformedScrambledValue,
        ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("x")));
}

void TestScrambler::cryptingIniDefaultBeyondLatin1()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.ini"));
    TCryptingIni ini(path);
    ini.UseInternalVersion(programScrambleKey());
    // The scrambler can't carry the default, but a missing key still yields it.
    for (const QString &fallback : {QStringLiteral("\u0100"), QStringLiteral("10 €")}) {
        QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"), fallback),
                 fallback);
    }
    // Once the key exists, its stored value wins over a default that can't be scrambled.
    ini.WriteString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("sala"));
    QCOMPARE(ini.ReadString(QStringLiteral("HELP"), QStringLiteral("STRING"), QStringLiteral("€")),
             QStringLiteral("sala"));
}

// QTEST_GUILESS_MAIN builds a main function with a QCoreApplication. The included moc file carries
// the meta-object code that the private slots need.
QTEST_GUILESS_MAIN(TestScrambler)
#include "test_scrambler.moc"
