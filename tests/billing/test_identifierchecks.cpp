/*
 * Data-driven QtTest cases for the identifier checks: IBAN (any country and Finnish only),
 * Y-tunnus, BIC, the Finnish and RF references, the function that takes either reference, and
 * making an RF reference from a Finnish one. Most tables give a text, the value expected on
 * success and the reason expected on failure, and compareCheck holds ok() to an empty reason. Two
 * tables come from TSV vector files through readVectorFile, and vectorFiles pins their row counts
 * so that a shortened file fails. The Finnish reason texts are compared word for word, so any
 * change of wording in the checks must be made here too.
 */
#include "billing/identifierchecks.h"
#include "billing/referencenumber.h"
#include "billing/rfreference.h"

#include "vectorfile.h"

#include <QTest>

using namespace kvartix;

namespace {

// Reason texts that several checks return word for word; every row expecting one of them fails if
// a check rewords it.
const QString missing = QStringLiteral("puuttuu");
const QString checkFails = QStringLiteral("tarkiste ei täsmää");
const QString lettersAndDigits =
    QStringLiteral("saa olla vain kirjaimia, numeroita ja välilyöntejä");

// The table columns of one check: the stored value when it passes, else the reason.
void addCheckColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
}

// Adds a row where the check must succeed and store value, which is often the input with blanks
// removed or letters raised to upper case; the reason stays empty.
void passes(const char *name, const QString &text, const QString &value)
{
    QTest::newRow(name) << text << value << QString();
}

// Adds a row where the check must fail with this reason; the stored value must then be empty, so a
// failing check may keep no partial value.
void fails(const char *name, const QString &text, const QString &reason)
{
    QTest::newRow(name) << text << QString() << reason;
}

// The reason is compared first so that a failing row shows the text the check gave; a failed
// QCOMPARE returns from this helper, leaving the later comparisons unrun.
void compareCheck(const IdentifierCheck &result, const QString &value, const QString &reason)
{
    QCOMPARE(result.reason, reason);
    QCOMPARE(result.value, value);
    QCOMPARE(result.ok(), reason.isEmpty());
}

} // namespace

/** IBAN, Y-tunnus, BIC and the Finnish and RF references: the checks and the making of RF. */
class TestIdentifierChecks : public QObject
{
    Q_OBJECT

private slots:
    void iban_data();
    void iban();
    void vectorFiles();
    void vectorAccounts();
    void yTunnus_data();
    void yTunnus();
    void bic_data();
    void bic();
    void finnishReference_data();
    void finnishReference();
    void eitherReference_data();
    void eitherReference();
    void rfReference_data();
    void rfReference();
    void referenceVectors_data();
    void referenceVectors();
    void rfRefusals_data();
    void rfRefusals();
};

void TestIdentifierChecks::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("anyCountry"); // checkIban(): the value, or "!" and the reason
    QTest::addColumn<QString>("finnish");    // checkFinnishIban() likewise

    const auto row = [](const char *name, const QString &text, const QString &anyCountry,
                        const QString &finnish) {
        QTest::newRow(name) << text << anyCountry << finnish;
    };
    const QString fi = QStringLiteral("FI2112345600000785");
    // Prefixes "!" to mark an expected failure; iban() strips it back off to get the reason.
    const auto no = [](const QString &reason) { return u'!' + reason; };
    const QString notFi = no(QStringLiteral("maatunnus ei ole FI"));
    const QString finnishLength = no(QStringLiteral("pituus on väärä (FI ja 16 numeroa)"));
    const QString badStart =
        no(QStringLiteral("alussa pitää olla maatunnus ja kaksi tarkistenumeroa"));

    // All three spellings give the same FI value, so both checks drop blanks, tabs and the
    // no-break space U+00A0 and raise lower case before checking.
    row("Finnish, printed groups", "FI21 1234 5600 0007 85", fi, fi);
    row("Finnish, compact", "FI2112345600000785", fi, fi);
    row("lower case, tab and no-break space", "fi21\t1234\u00a05600 0007 85", fi, fi);
    row("two digits swapped", "FI21 1234 5600 0007 58", no(checkFails), no(checkFails));
    row("one digit wrong", "FI21 1234 5600 0007 86", no(checkFails), no(checkFails));
    row("check digits wrong", "FI12 1234 5600 0007 85", no(checkFails), no(checkFails));
    // Check digits 98 and 01, 02 and 99 leave the same remainder: only 02 to 98 are given.
    row("check digits 98", "FI9810000000000075", "FI9810000000000075", "FI9810000000000075");
    // 98 − 1 = 97, so FI01… leaves the same remainder as FI98… and is refused only because 01 lies
    // outside 02 to 98; 99 and 02 likewise.
    row("check digits 01 for 98", "FI0110000000000075", no(checkFails), no(checkFails));
    row("check digits 02", "FI0210000000000057", "FI0210000000000057", "FI0210000000000057");
    row("check digits 99 for 02", "FI9910000000000057", no(checkFails), no(checkFails));
    // Foreign IBANs pass checkIban with blanks removed, but checkFinnishIban refuses them on the
    // country code alone.
    row("German", "DE89 3704 0044 0532 0130 00", "DE89370400440532013000", notFi);
    row("letters in the account part", "GB82 WEST 1234 5698 7654 32", "GB82WEST12345698765432",
        notFi);
    row("shortest country, 15", "NO93 8601 1117 947", "NO9386011117947", notFi);
    // checkFinnishIban gives notFi although the check digits are also wrong, so it tests the
    // country before the remainder.
    row("Swedish digit wrong", "SE45 5000 0000 0583 9825 7467", no(checkFails), notFi);
    // Both checks give the Finnish length reason, so checkIban too applies the FI length rule to a
    // text starting with FI.
    row("Finnish, a digit missing", "FI21 1234 5600 0007 8", finnishLength, finnishLength);
    row("Finnish, a digit too many", "FI21 1234 5600 0007 855", finnishLength, finnishLength);
    row("letter in a Finnish account", "FI21 1234 5600 000X 85",
        no(QStringLiteral("FI:n jälkeen saa olla vain numeroita")),
        no(QStringLiteral("FI:n jälkeen saa olla vain numeroita")));
    // Without a country code the general check refuses the start, while the Finnish one again
    // stops at the country.
    row("without country", "21 1234 5600 0007 85", badStart, notFi);
    // Dashes, and digits of another script, fail the character rule before any other rule in both
    // checks.
    row("old domestic account", "123456-785", no(lettersAndDigits), no(lettersAndDigits));
    row("dashes", "FI21-1234-5600-0007-85", no(lettersAndDigits), no(lettersAndDigits));
    row("digits of another script", "FI٢١12345600000785", no(lettersAndDigits),
        no(lettersAndDigits));
    row("country only", "DE", badStart, notFi);
    row("no account part", "DE89", no(QStringLiteral("pituus on väärä")), notFi);
    // DE89 and 31 ones make 35 characters, refused on length like the bare DE89 above.
    row("35 characters", "DE89" + QString(31, u'1'), no(QStringLiteral("pituus on väärä")), notFi);
    // Empty input and blanks alone both count as missing, so blanks are removed before the
    // emptiness test.
    row("empty", "", no(missing), no(missing));
    row("blanks only", "  \t ", no(missing), no(missing));
}

void TestIdentifierChecks::iban()
{
    QFETCH(QString, text);
    QFETCH(QString, anyCountry);
    QFETCH(QString, finnish);

    // An expected text starting with "!" names a failure whose reason is the rest of the text and
    // whose value must be empty; any other text is the value, with no reason.
    const auto expect = [](const IdentifierCheck &result, const QString &expected) {
        if (expected.startsWith(u'!'))
            compareCheck(result, QString(), expected.mid(1));
        else
            compareCheck(result, expected, QString());
    };
    expect(checkIban(text), anyCountry);
    // A failed QCOMPARE only returns from compareCheck, so this stops the row before the Finnish
    // check adds a second failure.
    if (QTest::currentTestFailed())
        return;
    expect(checkFinnishIban(text), finnish);
}

void TestIdentifierChecks::vectorFiles()
{
    // Every row of the copied files is a test case below: none may go missing unnoticed.
    QCOMPARE(readVectorFile(QStringLiteral("bank-barcode-vectors.tsv")).size(), 17);
    QCOMPARE(readVectorFile(QStringLiteral("reference-vectors.tsv")).size(), 9);
}

void TestIdentifierChecks::vectorAccounts()
{
    // Every account in the barcode vectors must pass the Finnish check and store the same cell put
    // through withoutBlanks.
    const QList<VectorRow> rows = readVectorFile(QStringLiteral("bank-barcode-vectors.tsv"));
    for (const VectorRow &row : rows) {
        const IdentifierCheck result = checkFinnishIban(row.value(QStringLiteral("iban")));
        // The message names the account and the reason, since rows of this loop have no row names.
        QVERIFY2(result.ok(), qPrintable(row.value(QStringLiteral("iban")) + ": " + result.reason));
        QCOMPARE(result.value, withoutBlanks(row.value(QStringLiteral("iban"))));
    }
}

void TestIdentifierChecks::yTunnus_data()
{
    addCheckColumns();
    const QString length = QStringLiteral("pituus on väärä (7 numeroa, väliviiva ja tarkiste)");
    const QString form = QStringLiteral("muodon pitää olla 1234567-8");

    // With weights 7, 9, 10, 5, 8, 4 and 2 from the left, 1234567 sums to 153; 153 mod 11 is 10
    // and the check is 11 − 10 = 1. The next rows sum to 207 (remainder 9, check 2), 66 (remainder
    // 0, check 0) and 2 (remainder 2, check 9).
    passes("remainder 10 gives 1", "1234567-1", "1234567-1");
    passes("weights from the left", "7654321-2", "7654321-2");
    passes("remainder 0 gives 0", "2026001-0", "2026001-0");
    passes("remainder 2 gives 9", "0000001-9", "0000001-9");
    passes("blanks around", " 1234567-1\t", "1234567-1");
    fails("check digit wrong", "1234567-2", checkFails);
    fails("digits swapped", "2134567-1", checkFails);
    // A weighted sum with remainder 1 has no check digit at all.
    fails("remainder 1, check 0", "1111111-0", checkFails);
    // The weights of 1111111 add to 45, remainder 1, so both 0 and 1 are refused.
    fails("remainder 1, check 1", "1111111-1", checkFails);
    // Length is tested first: 8 or 10 characters miss the 9 of the form, while the form rows below
    // are 9 long and fail on the pattern.
    fails("no dash", "12345671", length);
    fails("six digits", "123456-1", length);
    fails("extra character", "1234567-12", length);
    fails("placeholder", "xxxxxxx-x", form);
    // Blanks around are trimmed, but a blank inside is not taken for the dash.
    fails("blank for the dash", "1234567 1", form);
    fails("dash in the wrong place", "123456-71", form);
    fails("digits of another script", "١٢٣٤٥٦٧-١", form);
    fails("VAT number", "FI12345671",
          QStringLiteral("pituus on väärä (7 numeroa, väliviiva ja "
                         "tarkiste)"));
    fails("empty", "", missing);
}

void TestIdentifierChecks::yTunnus()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    compareCheck(checkYTunnus(text), value, reason);
}

void TestIdentifierChecks::bic_data()
{
    addCheckColumns();
    const QString length = QStringLiteral("pituus on väärä (8 tai 11 merkkiä)");
    const QString bank = QStringLiteral("pankin tunnuksessa (merkit 1–4) saa olla vain kirjaimia");

    // An 8-character code is stored as given, with no branch part added.
    passes("8 characters", "ABCDFIHH", "ABCDFIHH");
    passes("11 characters", "ABCDFIHHXXX", "ABCDFIHHXXX");
    passes("digits in location and branch", "ABCDFI2A123", "ABCDFI2A123");
    passes("blanks and lower case", " abcd fi hh ", "ABCDFIHH");
    // 7, 9 and 10 characters all fail on length before any position rule.
    fails("7 characters", "ABCDFIH", length);
    fails("9 characters", "ABCDFIHH1", length);
    fails("10 characters", "ABCDFIHH12", length);
    fails("digit in the bank code", "AB1DFIHH", bank);
    // Ä is refused with the digit: positions 1–4 must be letters A to Z.
    fails("letter outside A to Z", "ÄBCDFIHH", bank);
    fails("digit in the country", "ABCDF1HH",
          QStringLiteral("maatunnuksessa (merkit 5–6) saa olla vain kirjaimia"));
    // The reason names 7–8 for an 8-character code and 7–11 for an 11-character one, so the
    // message depends on the length.
    fails("dash in the location", "ABCDFIH-",
          QStringLiteral("merkeissä 7–8 saa olla vain kirjaimia ja numeroita"));
    fails("dash in the branch", "ABCDFIHH12-",
          QStringLiteral("merkeissä 7–11 saa olla vain kirjaimia ja numeroita"));
    fails("empty", "", missing);
}

void TestIdentifierChecks::bic()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    compareCheck(checkBic(text), value, reason);
}

void TestIdentifierChecks::finnishReference_data()
{
    addCheckColumns();
    const QString length = QStringLiteral("pituus on väärä (4–20 numeroa, etunollia ei lasketa)");

    // 1009 is base 100 with check 9: from the right 0×7 + 0×3 + 1×1 = 1, and 10 − 1 = 9.
    passes("4 digits, the shortest", "1009", "1009");
    passes("printed groups", "1 23453", "123453");
    passes("20 digits, the longest", "12345678901234567894", "12345678901234567894");
    // The leading zero stays in the value but is not counted toward the four digits, as the row
    // "0013", with two counted digits, shows.
    passes("leading zero kept", "01232", "01232");
    fails("check digit wrong", "20260012", checkFails);
    fails("digits swapped", "20260101", checkFails);
    fails("3 digits", "123", length);
    fails("zeros don't count", "0013", length);
    fails("21 digits", "123456789012345678903", length);
    fails("RF reference", "RF181009", QStringLiteral("saa olla vain numeroita"));
    fails("sign", "-1009", QStringLiteral("saa olla vain numeroita"));
    // A single blank counts as missing.
    fails("empty", " ", missing);
}

void TestIdentifierChecks::finnishReference()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    compareCheck(checkFinnishReference(text), value, reason);
}

void TestIdentifierChecks::eitherReference_data()
{
    addCheckColumns();
    // Text starting with RF in either case goes the RF way, anything else the Finnish way, so
    // "R1009" fails on the letter.
    passes("Finnish", "1009", "1009");
    passes("RF in lower case and groups", "rf18 1009", "RF181009");
    fails("RF with a wrong check", "RF191009", checkFails);
    fails("Finnish with a wrong check", "1008", checkFails);
    fails("neither", "R1009", QStringLiteral("saa olla vain numeroita"));
}

void TestIdentifierChecks::eitherReference()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    compareCheck(checkReference(text), value, reason);
}

void TestIdentifierChecks::rfReference_data()
{
    addCheckColumns();
    const QString length = QStringLiteral("pituus on väärä (RF, tarkiste ja 1–21 merkkiä)");

    passes("printed groups", "RF18 5390 0754 7034", "RF18539007547034");
    passes("lower case", "rf18539007547034", "RF18539007547034");
    // RF values keep RF and the check digits, drop blanks and raise letters in the body.
    passes("letters in the body", "RF45 G72U UR", "RF45G72UUR");
    passes("letters in lower case", "RF45g72uur", "RF45G72UUR");
    // The body may hold 1 to 21 characters; both ends pass here, while 0 and 22 fail on length
    // below.
    passes("one character body", "RF74 1", "RF741");
    passes("21 character body", "RF40 1234 5678 9012 3456 7890 1", "RF40123456789012345678901");
    passes("check digits 98", "RF981024", "RF981024");
    passes("check digits 02", "RF021006", "RF021006");
    fails("check digits 01 for 98", "RF011024", checkFails);
    fails("check digits 99 for 02", "RF991006", checkFails);
    fails("check digits 00", "RF001234", checkFails);
    fails("check digit wrong", "RF19 5390 0754 7034", checkFails);
    fails("body digits swapped", "RF18 5390 0754 7043", checkFails);
    // The length is refused before the check digits are looked at, though 00 would fail them too.
    fails("22 character body", "RF00" + QString(22, u'1'), length);
    fails("no body", "RF18", length);
    // A single check digit or a letter gets its own reason, not the length one.
    fails("one check digit", "RF1",
          QStringLiteral("RF:n jälkeen pitää olla kaksi tarkistenumeroa"));
    fails("letter as check digit", "RFA81009",
          QStringLiteral("RF:n jälkeen pitää olla kaksi tarkistenumeroa"));
    // Refused at the start, though the digits would make a valid body for RF18.
    fails("without RF", "18539007547034", QStringLiteral("alussa pitää olla RF"));
    fails("dashes", "RF18-5390-0754-7034", lettersAndDigits);
    fails("empty", "", missing);
}

void TestIdentifierChecks::rfReference()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    compareCheck(checkRfReference(text), value, reason);
}

void TestIdentifierChecks::referenceVectors_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("finnish");
    QTest::addColumn<QString>("rf");
    QTest::addColumn<bool>("valid");

    const QList<VectorRow> rows = readVectorFile(QStringLiteral("reference-vectors.tsv"));
    for (const VectorRow &row : rows) {
        const auto cell = [&row](const char *column) {
            const QString text = row.value(QString::fromLatin1(column));
            // "-" marks an empty cell and becomes an empty string, which referenceVectors takes as
            // a column to skip.
            return text == u"-" ? QString() : text;
        };
        const QString name =
            cell("finnish_reference").isEmpty() ? cell("rf_reference") : cell("finnish_reference");
        // Rows are named by the Finnish reference, or by the RF one when that cell is empty; valid
        // is true only for the exact text yes.
        QTest::newRow(qPrintable(name)) << cell("finnish_base") << cell("finnish_reference")
                                        << cell("rf_reference") << (cell("valid") == u"yes");
    }
}

void TestIdentifierChecks::referenceVectors()
{
    QFETCH(QString, base);
    QFETCH(QString, finnish);
    QFETCH(QString, rf);
    QFETCH(bool, valid);

    // Each non-empty column is checked on its own: the base must yield the Finnish reference, and
    // each reference must pass or fail as valid says.
    if (!base.isEmpty())
        QCOMPARE(calcViitenumero(base).reference, finnish);
    if (!finnish.isEmpty())
        QCOMPARE(checkFinnishReference(finnish).ok(), valid);
    if (!rf.isEmpty())
        QCOMPARE(checkRfReference(rf).ok(), valid);
    if (!finnish.isEmpty()) {
        // A Finnish reference converts exactly when it is valid, and a valid one must give the
        // row's RF text.
        const ReferenceNumber made = makeRfReference(finnish);
        QCOMPARE(made.ok(), valid);
        if (valid)
            QCOMPARE(made.reference, rf);
    }
}

void TestIdentifierChecks::rfRefusals_data()
{
    QTest::addColumn<QString>("finnish");
    QTest::addColumn<QString>("rf");
    QTest::addColumn<QString>("refusal");

    const auto made = [](const char *name, const QString &finnish, const QString &rf) {
        QTest::newRow(name) << finnish << rf << QString();
    };
    // The refusal quotes the Finnish text as given and embeds the Finnish check's reason in
    // parentheses, so it changes whenever that reason does.
    const auto refused = [](const char *name, const QString &finnish, const QString &reason) {
        QTest::newRow(name) << finnish << QString()
                            << QStringLiteral("RF-viitettä ei voi laskea: viitenumero \"%1\" ei "
                                              "kelpaa (%2).")
                                   .arg(finnish, reason);
    };
    made("printed groups", "86851 62596 19897", "RF09868516259619897");
    // Check digits under 10 keep a leading zero: RF05, not RF5.
    made("check digits below 10", "180014", "RF05180014");
    // The longest Finnish reference, 20 digits, still fits the 21-character RF body.
    made("20 digits", "12345678901234567894", "RF0912345678901234567894");
    made("leading zero kept", "01232", "RF1101232");
    refused("wrong check digit", "20260012", checkFails);
    refused("too short", "13",
            QStringLiteral("pituus on väärä (4–20 numeroa, etunollia ei lasketa)"));
    // An RF text is not converted again; it fails the Finnish digits-only rule.
    refused("RF already", "RF181009", QStringLiteral("saa olla vain numeroita"));
    refused("empty", "", missing);
}

void TestIdentifierChecks::rfRefusals()
{
    QFETCH(QString, finnish);
    QFETCH(QString, rf);
    QFETCH(QString, refusal);

    // Both fields are compared, so a refusal must leave the reference empty, and every made
    // reference must also pass checkRfReference.
    const ReferenceNumber result = makeRfReference(finnish);
    QCOMPARE(result.refusal, refusal);
    QCOMPARE(result.reference, rf);
    if (result.ok())
        QVERIFY(checkRfReference(result.reference).ok());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestIdentifierChecks)
#include "test_identifierchecks.moc"
