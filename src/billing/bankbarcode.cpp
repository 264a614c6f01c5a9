#include "billing/bankbarcode.h"

#include "billing/duedate.h"
#include "billing/identifierchecks.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace kvartix {

namespace {

constexpr qsizetype accountDigits = 16;
constexpr qsizetype euroDigits = 6;
constexpr qsizetype referenceDigits = 20;
constexpr qsizetype rfHeadLength = 4; // "RF" and the two check digits
constexpr qsizetype rfBodyDigits = 21;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

BankBarcode refuse(const QString &why)
{
    return {QString(), QStringLiteral("Virtuaaliviivakoodia ei voi muodostaa: ") + why};
}

/** The account's 16 digits, or nothing when the account is not a Finnish IBAN. */
std::optional<QString> accountField(const QString &account)
{
    QString compact;
    for (const QChar c : account)
        if (!c.isSpace())
            compact += c;
    if (compact.size() != 2 + accountDigits || !compact.startsWith(u"FI", Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = compact.mid(2);
    if (!allDigits(digits))
        return std::nullopt;
    return digits;
}

bool isRfReference(const QString &reference)
{
    return reference.startsWith(u"RF", Qt::CaseInsensitive);
}

/** The refusal of a Finnish reference, or nothing when it fits a version 4 barcode. */
std::optional<BankBarcode> refuseFinnishReference(const QString &reference)
{
    if (!allDigits(reference))
        return refuse(
            QStringLiteral("viitenumerossa \"%1\" saa olla vain numeroita.").arg(reference));
    if (reference.size() > referenceDigits)
        return refuse(QStringLiteral("viitenumerossa \"%1\" on yli %2 numeroa.")
                          .arg(reference)
                          .arg(referenceDigits));
    return std::nullopt;
}

/** The refusal of an RF reference, or nothing when it fits a version 5 barcode. */
std::optional<BankBarcode> refuseRfReference(const QString &reference)
{
    // The barcode is all digits: letters in the body, valid as they may be, can't go in.
    if (!allDigits(reference.mid(2)))
        return refuse(QStringLiteral("RF-viitteessä \"%1\" saa olla RF:n jälkeen vain numeroita.")
                          .arg(reference));
    if (reference.size() < rfHeadLength + 1)
        return refuse(QStringLiteral("RF-viite \"%1\" on liian lyhyt.").arg(reference));
    if (reference.size() > rfHeadLength + rfBodyDigits)
        return refuse(QStringLiteral("RF-viitteessä \"%1\" on tarkisteen jälkeen yli %2 numeroa.")
                          .arg(reference)
                          .arg(rfBodyDigits));
    if (!checkRfReference(reference).ok())
        return refuse(QStringLiteral("RF-viitteen \"%1\" tarkiste ei täsmää.").arg(reference));
    return std::nullopt;
}

/** The first 48 digits, up to the due date, or the refusal of the first field that fails. */
BankBarcode leadingDigits(const QString &account, const QString &invoiceSum,
                          const QString &reference)
{
    const std::optional<QString> accountText = accountField(account);
    if (!accountText)
        return refuse(QStringLiteral("tilinumero \"%1\" ei ole suomalainen IBAN-tilinumero "
                                     "(FI ja 16 numeroa).")
                          .arg(account));

    // The sum is the program's own "%.2f" text; an empty one stands for no rows yet.
    QString euros = QStringLiteral("0");
    QString cents = QStringLiteral("00");
    const QString sum = invoiceSum.trimmed();
    if (!sum.isEmpty()) {
        static const QRegularExpression amount(QStringLiteral("\\A(-?)([0-9]+)[,.]([0-9]{2})\\z"));
        const QRegularExpressionMatch match = amount.match(sum);
        if (!match.hasMatch())
            return refuse(QStringLiteral("laskun summa \"%1\" ei ole kelvollinen rahamäärä.")
                              .arg(invoiceSum));
        euros = match.captured(2);
        cents = match.captured(3);
        while (euros.size() > 1 && euros.startsWith(u'0'))
            euros.remove(0, 1);
        // "%.2f" writes -0,00 for a tiny negative rounding residue; that is no negative sum.
        const bool zero = euros == u"0" && cents == u"00";
        if (!match.captured(1).isEmpty() && !zero)
            return refuse(QStringLiteral("laskun summa \"%1\" on negatiivinen.").arg(invoiceSum));
        if (euros.size() > euroDigits)
            return refuse(QStringLiteral("laskun summa \"%1\" on liian suuri (viivakoodiin "
                                         "mahtuu enintään 999999,99 €).")
                              .arg(invoiceSum));
    }

    if (reference.isEmpty())
        return refuse(QStringLiteral("viitenumero puuttuu."));
    const bool rf = isRfReference(reference);
    if (const std::optional<BankBarcode> refusal =
            rf ? refuseRfReference(reference) : refuseFinnishReference(reference))
        return *refusal;

    QString digits;
    digits.reserve(54);
    digits += rf ? u'5' : u'4';
    digits += *accountText;
    digits += euros.rightJustified(euroDigits, u'0') + cents;
    if (rf) {
        digits += reference.mid(2, 2);
        digits += reference.mid(rfHeadLength).rightJustified(rfBodyDigits, u'0');
    } else {
        digits += u"000";
        digits += reference.rightJustified(referenceDigits, u'0');
    }
    return {digits, QString()};
}

QString dueDateDigits(const QDate &due)
{
    return QString::asprintf("%02d%02d%02d", due.year() % 100, due.month(), due.day());
}

} // namespace

BankBarcode makeViivakoodi(const QString &account, const QString &invoiceSum,
                           const QString &reference, const QString &dueDate)
{
    BankBarcode barcode = leadingDigits(account, invoiceSum, reference);
    if (!barcode.ok())
        return barcode;
    const QDate due = parseShortDate(dueDate);
    if (!due.isValid())
        return refuse(
            QStringLiteral("eräpäivä \"%1\" ei ole kelvollinen päivämäärä.").arg(dueDate));
    barcode.digits += dueDateDigits(due);
    return barcode;
}

BankBarcode makeViivakoodi(const QString &account, const QString &invoiceSum,
                           const QString &reference, const std::optional<QDate> &dueDate)
{
    BankBarcode barcode = leadingDigits(account, invoiceSum, reference);
    if (!barcode.ok())
        return barcode;
    if (dueDate && !dueDate->isValid())
        return refuse(QStringLiteral("eräpäivä ei ole kelvollinen päivämäärä."));
    // Zeros stand for "no due date".
    barcode.digits += dueDate ? dueDateDigits(*dueDate) : QStringLiteral("000000");
    return barcode;
}

} // namespace kvartix
