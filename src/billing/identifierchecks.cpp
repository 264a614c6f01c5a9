/*
 * Checks and normalises payment identifiers: IBANs, Finnish business IDs, BICs, and Finnish and RF
 * payment references. Each check strips blanks (most also upper-case) and tests the form in a
 * fixed order, so the first broken rule is the reason reported; where there are check digits, they
 * are verified last. A pass carries the compact value and an empty reason, and a fail carries an
 * empty value and a Finnish reason. IBAN and RF share the mod 97 test through passesMod97 and
 * mod97.
 */
#include "billing/identifierchecks.h"

#include "billing/referencenumber.h"

#include <algorithm>

namespace kvartix {

namespace {

const QString missing = QStringLiteral("puuttuu");
const QString checkFails = QStringLiteral("tarkiste ei täsmää");
const QString lettersAndDigitsOnly =
    QStringLiteral("saa olla vain kirjaimia, numeroita ja välilyöntejä");

// QChar::isDigit() and isLetter() would also let through other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiDigit(c) || isAsciiLetter(c);
}

// True for empty text, as std::all_of is, so callers test emptiness or length on their own.
template <typename Predicate> bool all(QStringView text, Predicate predicate)
{
    return std::all_of(text.begin(), text.end(), predicate);
}

IdentifierCheck pass(const QString &value)
{
    return {value, QString()};
}

IdentifierCheck fail(const QString &reason)
{
    return {QString(), reason};
}

// Check digits 00, 01 and 99 can pass mod 97 by accident; the standards never give them.
bool checkDigitsInRange(QStringView checkDigits)
{
    const int value = checkDigits.toInt();
    return value >= 2 && value <= 98;
}

// The ISO 7064 rule shared by IBAN and RF: the first four characters moved to the end.
bool passesMod97(const QString &compact)
{
    // The check digits are read before the move: for "RF18xyz", mod97 sees "xyzRF18".
    return checkDigitsInRange(QStringView(compact).mid(2, 2)) &&
           mod97(QString(compact.mid(4) + compact.left(4))) == 1;
}

} // namespace

QString withoutBlanks(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            compact += c;
    return compact;
}

int mod97(QStringView text)
{
    if (text.isEmpty())
        return -1;
    // Works one character at a time, so any length fits in an int: the remainder stays under 97,
    // and a letter, worth 10 for A up to 35 for Z, is shifted in as two digits. "1234" gives 1,
    // 12, 26 and then 70. Empty text, or any character that isn't an ASCII letter or digit, gives
    // -1, which never equals 1.
    int remainder = 0;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        } else if (isAsciiLetter(c)) {
            const int value = c.toUpper().unicode() - 'A' + 10;
            remainder = (remainder * 100 + value) % 97;
        } else {
            return -1;
        }
    }
    return remainder;
}

IdentifierCheck checkFinnishIban(const QString &text)
{
    // Tests run from coarse to fine, so "FI12 3456" is reported as the wrong length, not as a
    // failed check.
    const QString compact = withoutBlanks(text).toUpper();
    if (compact.isEmpty())
        return fail(missing);
    if (!all(compact, isAsciiAlnum))
        return fail(lettersAndDigitsOnly);
    if (!compact.startsWith(u"FI"))
        return fail(QStringLiteral("maatunnus ei ole FI"));
    if (!all(QStringView(compact).mid(2), isAsciiDigit))
        return fail(QStringLiteral("FI:n jälkeen saa olla vain numeroita"));
    if (compact.size() != 18)
        return fail(QStringLiteral("pituus on väärä (FI ja 16 numeroa)"));
    if (!passesMod97(compact))
        return fail(checkFails);
    return pass(compact);
}

IdentifierCheck checkIban(const QString &text)
{
    const QString compact = withoutBlanks(text).toUpper();
    if (compact.isEmpty())
        return fail(missing);
    if (!all(compact, isAsciiAlnum))
        return fail(lettersAndDigitsOnly);
    if (compact.size() < 4 || !all(QStringView(compact).left(2), isAsciiLetter) ||
        !all(QStringView(compact).mid(2, 2), isAsciiDigit))
        return fail(QStringLiteral("alussa pitää olla maatunnus ja kaksi tarkistenumeroa"));
    // An IBAN that starts with FI is held to the stricter Finnish rule of FI and exactly 16
    // digits.
    if (compact.startsWith(u"FI"))
        return checkFinnishIban(compact);
    if (compact.size() < 5 || compact.size() > 34)
        return fail(QStringLiteral("pituus on väärä"));
    if (!passesMod97(compact))
        return fail(checkFails);
    return pass(compact);
}

IdentifierCheck checkYTunnus(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return fail(missing);
    if (value.size() != 9)
        return fail(QStringLiteral("pituus on väärä (7 numeroa, väliviiva ja tarkiste)"));
    if (!all(QStringView(value).left(7), isAsciiDigit) || value.at(7) != u'-' ||
        !isAsciiDigit(value.at(8)))
        return fail(QStringLiteral("muodon pitää olla 1234567-8"));

    // Weighted sum of the seven digits, taken mod 11. For 1234567 the sum is 153 and the remainder
    // 10, so the check digit must be 1; a remainder of 0 needs check digit 0.
    static constexpr int weights[] = {7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (value.at(i).unicode() - '0') * weights[i];
    const int remainder = sum % 11;
    // Remainder 1 has no check digit: no business ID is given such digits.
    if (remainder == 1)
        return fail(checkFails);
    const int check = remainder == 0 ? 0 : 11 - remainder;
    if (value.at(8).unicode() - '0' != check)
        return fail(checkFails);
    return pass(value);
}

IdentifierCheck checkBic(const QString &text)
{
    const QString compact = withoutBlanks(text).toUpper();
    if (compact.isEmpty())
        return fail(missing);
    if (compact.size() != 8 && compact.size() != 11)
        return fail(QStringLiteral("pituus on väärä (8 tai 11 merkkiä)"));
    const QStringView view(compact);
    // A BIC typed in lower case passes, because the text was upper-cased first.
    if (!all(view.left(4), isAsciiLetter))
        return fail(QStringLiteral("pankin tunnuksessa (merkit 1–4) saa olla vain kirjaimia"));
    if (!all(view.mid(4, 2), isAsciiLetter))
        return fail(QStringLiteral("maatunnuksessa (merkit 5–6) saa olla vain kirjaimia"));
    if (!all(view.mid(6), isAsciiAlnum))
        return fail(QStringLiteral("merkeissä %1 saa olla vain kirjaimia ja numeroita")
                        .arg(compact.size() == 8 ? u"7–8" : u"7–11"));
    return pass(compact);
}

IdentifierCheck checkFinnishReference(const QString &text)
{
    const QString compact = withoutBlanks(text);
    if (compact.isEmpty())
        return fail(missing);
    if (!all(compact, isAsciiDigit))
        return fail(QStringLiteral("saa olla vain numeroita"));
    // Leading zeros don't count toward the minimum of four digits, but they do count toward the
    // maximum of 20: "0001234" has 4 significant digits and 7 in all.
    const qsizetype leadingZeros =
        std::find_if(compact.begin(), compact.end(), [](QChar c) { return c != u'0'; }) -
        compact.begin();
    if (compact.size() - leadingZeros < 4 || compact.size() > 20)
        return fail(QStringLiteral("pituus on väärä (4–20 numeroa, etunollia ei lasketa)"));
    // The last digit is the check digit: the reference rebuilt from the rest must equal the whole
    // input, leading zeros included.
    if (calcViitenumero(compact.chopped(1)).reference != compact)
        return fail(checkFails);
    return pass(compact);
}

IdentifierCheck checkRfReference(const QString &text)
{
    const QString compact = withoutBlanks(text).toUpper();
    if (compact.isEmpty())
        return fail(missing);
    if (!all(compact, isAsciiAlnum))
        return fail(lettersAndDigitsOnly);
    if (!compact.startsWith(u"RF"))
        return fail(QStringLiteral("alussa pitää olla RF"));
    if (compact.size() < 4 || !all(QStringView(compact).mid(2, 2), isAsciiDigit))
        return fail(QStringLiteral("RF:n jälkeen pitää olla kaksi tarkistenumeroa"));
    // RF, two check digits and 1 to 21 characters make 5 to 25 in all.
    if (compact.size() < 5 || compact.size() > 25)
        return fail(QStringLiteral("pituus on väärä (RF, tarkiste ja 1–21 merkkiä)"));
    if (!passesMod97(compact))
        return fail(checkFails);
    return pass(compact);
}

IdentifierCheck checkReference(const QString &text)
{
    // The RF test ignores case on the blank-free text, so a reference starting "rf" also goes to
    // the RF check, which upper-cases it. Anything else is treated as a Finnish reference.
    if (withoutBlanks(text).startsWith(u"RF", Qt::CaseInsensitive))
        return checkRfReference(text);
    return checkFinnishReference(text);
}

} // namespace kvartix
