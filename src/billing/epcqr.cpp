/*
 * Builds the text of a European payment QR code from invoice fields. The name is flattened to one
 * line, and the IBAN, amount and reference are then validated in that order; the first failure
 * becomes the refusal reason. The amount is rewritten with a dot, and the BIC goes in only when it
 * passes its check. The name is fitted last, so it gets only the bytes the other lines leave under
 * epcQrMaxBytes.
 */
#include "billing/epcqr.h"

#include "billing/identifierchecks.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace kvartix {

namespace {

// Counted in code points, so a letter written with a combining accent counts as two.
constexpr qsizetype maxNameCharacters = 70;
constexpr qsizetype maxEuroDigits = 9; // 999999999,99 is the largest amount

EpcQrPayload refuse(const QString &reason)
{
    return {QByteArray(), reason};
}

// A line break in the name would shift every element after it.
QString singleLine(const QString &name)
{
    QString line = name;
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return line.trimmed();
}

/**
 * The longest start of the name that ends between two whole characters (a letter with its
 * accents, both halves of a surrogate pair) and keeps within both limits.
 */
QString cutName(const QString &name, qsizetype maxCharacters, qsizetype maxBytes)
{
    // Walks grapheme cluster boundaries, so end only ever lands after a whole cluster. The first
    // cluster that would push the code point count past maxCharacters or the UTF-8 byte count past
    // maxBytes stops the walk. If the very first cluster doesn't fit, end stays 0 and the result
    // is empty, which the caller refuses.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
    qsizetype characters = 0;
    qsizetype bytes = 0;
    qsizetype end = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next != -1;
         next = boundaries.toNextBoundary()) {
        const QStringView piece = QStringView(name).mid(end, next - end);
        characters += piece.toUcs4().size();
        bytes += piece.toUtf8().size();
        if (characters > maxCharacters || bytes > maxBytes)
            break;
        end = next;
    }
    return name.left(end).trimmed();
}

/** "1 234,50" as "1234.50", or why the code can't carry the amount. */
struct Amount
{
    QString text;
    QString reason;
};

Amount parseAmount(const QString &amount)
{
    // After blanks are removed, this takes an optional minus, at least one euro digit, a comma or
    // dot and exactly two cents. "1 234,50" gives euros "1234" and cents "50", while "1234" and
    // "12,5" don't match.
    static const QRegularExpression form(QStringLiteral("\\A(-?)([0-9]+)[,.]([0-9]{2})\\z"));
    const QRegularExpressionMatch match = form.match(withoutBlanks(amount));
    if (!match.hasMatch())
        return {QString(), QStringLiteral("summa \"%1\" ei ole rahamäärä").arg(amount)};
    QString euros = match.captured(2);
    // Leading zeros go so that the nine-digit limit counts only real digits: "007,00" becomes
    // "7.00", while a lone "0" is kept for the zero test.
    while (euros.size() > 1 && euros.startsWith(u'0'))
        euros.remove(0, 1);
    const QString cents = match.captured(3);
    if (!match.captured(1).isEmpty() || (euros == u"0" && cents == u"00"))
        return {QString(), QStringLiteral("summa \"%1\" ei ole yli 0").arg(amount)};
    if (euros.size() > maxEuroDigits)
        return {QString(), QStringLiteral("summa \"%1\" on yli 999999999,99").arg(amount)};
    return {euros + u'.' + cents, QString()};
}

} // namespace

EpcQrPayload makeEpcQrPayload(const EpcQrFields &fields)
{
    const QString name = singleLine(fields.name);
    if (name.isEmpty())
        return refuse(QStringLiteral("saajan nimi puuttuu"));
    const IdentifierCheck iban = checkFinnishIban(fields.iban);
    if (!iban.ok())
        return refuse(
            QStringLiteral("tilinumero \"%1\" ei kelpaa (%2)").arg(fields.iban, iban.reason));
    const Amount amount = parseAmount(fields.amount);
    if (!amount.reason.isEmpty())
        return refuse(amount.reason);
    const IdentifierCheck reference = checkReference(fields.reference);
    if (!reference.ok())
        return refuse(
            QStringLiteral("viite \"%1\" ei kelpaa (%2)").arg(fields.reference, reference.reason));
    const IdentifierCheck bic = checkBic(fields.bic);

    // One element a line; the unstructured text and everything after it are left out.
    QStringList lines{QStringLiteral("BCD"),
                      QStringLiteral("002"),
                      QStringLiteral("1"),
                      QStringLiteral("SCT"),
                      bic.value,
                      QString(),
                      iban.value,
                      QStringLiteral("EUR") + amount.text,
                      QString(),
                      reference.value};
    constexpr int nameLine = 5;
    // The other lines are joined with the name line still empty, so its separators are already
    // counted and roomForName is exactly the bytes the name may use.
    const qsizetype roomForName = epcQrMaxBytes - lines.join(u'\n').toUtf8().size();
    lines[nameLine] = cutName(name, maxNameCharacters, roomForName);
    if (lines[nameLine].isEmpty())
        return refuse(QStringLiteral("saajan nimen ensimmäinen merkki ei mahdu"));
    return {lines.join(u'\n').toUtf8(), QString()};
}

} // namespace kvartix
