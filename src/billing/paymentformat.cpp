/*
 * Turns stored IBANs and payment references into the spaced form printed for the payer. Each
 * formatter strips blanks with withoutBlanks(), checks the compact value against a fixed pattern,
 * and on a mismatch returns its input unchanged; otherwise it cuts the value into groups with
 * groupsFromLeft(). formatReference() only chooses between the RF and Finnish formatters by the
 * "RF" prefix.
 */
#include "billing/paymentformat.h"

#include "billing/identifierchecks.h"

#include <QRegularExpression>

namespace kvartix {

namespace {

// Cuts `text` into chunks of `size` characters from the left, joined by single spaces; the last
// chunk may be shorter, and an empty text gives an empty string.
QString groupsFromLeft(const QString &text, int size)
{
    QString grouped;
    for (qsizetype i = 0; i < text.size(); i += size) {
        if (i > 0)
            grouped += u' ';
        grouped += text.mid(i, size);
    }
    return grouped;
}

} // namespace

QString formatIban(const QString &iban)
{
    const QString compact = withoutBlanks(iban).toUpper();
    static const QRegularExpression form(QStringLiteral("\\A[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}\\z"));
    if (!form.match(compact).hasMatch())
        return iban;
    return groupsFromLeft(compact, 4);
}

QString formatFinnishReference(const QString &reference)
{
    QString digits = withoutBlanks(reference);
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{1,20}\\z"));
    if (!form.match(digits).hasMatch())
        return reference;
    // Leading zeros are dropped before grouping; an all-zero reference leaves nothing and is
    // returned as given.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return reference;
    // The groups are counted from the right: the first one takes what is left over.
    const qsizetype first = digits.size() % 5 == 0 ? 5 : digits.size() % 5;
    // Example: "12345678" has eight digits, 8 % 5 = 3, so "123" then "45678" gives "123 45678".
    // With five digits or fewer, mid(first) is empty and trimmed() removes the trailing space.
    return (digits.left(first) + u' ' + groupsFromLeft(digits.mid(first), 5)).trimmed();
}

QString formatRfReference(const QString &reference)
{
    const QString compact = withoutBlanks(reference).toUpper();
    static const QRegularExpression form(QStringLiteral("\\ARF[0-9]{2}[A-Z0-9]{1,21}\\z"));
    if (!form.match(compact).hasMatch())
        return reference;
    return groupsFromLeft(compact, 4);
}

QString formatReference(const QString &reference)
{
    if (withoutBlanks(reference).startsWith(u"RF", Qt::CaseInsensitive))
        return formatRfReference(reference);
    return formatFinnishReference(reference);
}

} // namespace kvartix
