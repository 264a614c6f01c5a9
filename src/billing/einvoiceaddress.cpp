/*
 * Checks Finnish identifiers and stores where each customer's e-invoices go. A Y-tunnus check
 * digit is computed with weights modulo 11. checkEInvoiceAddress accepts an OVT address, whose
 * embedded Y-tunnus digits must agree, or an IBAN, whose check digits must agree modulo 97. A
 * failing check gives a Finnish sentence naming the field. EInvoiceAddressStore reads and writes
 * one Verkkolaskuosoite row per AsiakasID through the company Connection.
 */
#include "billing/einvoiceaddress.h"

#include "storage/connection.h"

#include <QRegularExpression>

namespace kvartix {

namespace {

/** The check digit of a Y-tunnus's first seven digits; -1 when no digit can be one. */
int yTunnusCheckDigit(QStringView sevenDigits)
{
    // Example: for 1234567 the weighted sum is 7+18+30+20+40+24+14 = 153. Since 153 % 11 = 10, the
    // check digit is 11 − 10 = 1, so 1234567-1 agrees.
    static constexpr int weights[] = {7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += weights[i] * sevenDigits.at(i).digitValue();
    const int remainder = sum % 11;
    // A remainder of 1 would need check digit 10, which no single digit can be, so no Y-tunnus
    // with those seven digits is valid.
    if (remainder == 1)
        return -1;
    return remainder == 0 ? 0 : 11 - remainder;
}

/** The eight digits of a Y-tunnus whose check digit agrees ("12345678"), dash or not. */
bool yTunnusDigitsAgree(QStringView eightDigits)
{
    return yTunnusCheckDigit(eightDigits.first(7)) == eightDigits.at(7).digitValue();
}

bool ibanCheckAgrees(const QString &iban)
{
    // The first four characters go to the end; letters count from A = 10. The remainder is
    // taken piecewise, so no number grows beyond a few digits.
    const QString moved = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter's value has two digits, so the remainder shifts by 100 instead of 10. Because
        // the remainder stays below 97 before each step, the sum stays below 9,800.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder == 1;
}

} // namespace

bool isValidYTunnus(const QString &yTunnus)
{
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{7}-[0-9]\\z"));
    // The text is not trimmed here, so a blank around the Y-tunnus fails the form. vatNumberOf
    // trims before it calls this function.
    if (!form.match(yTunnus).hasMatch())
        return false;
    // The dash is removed because yTunnusDigitsAgree reads the check digit at index 7.
    return yTunnusDigitsAgree(QString(yTunnus).remove(u'-'));
}

QString vatNumberOf(const QString &yTunnus)
{
    const QString trimmed = yTunnus.trimmed();
    return isValidYTunnus(trimmed) ? QStringLiteral("FI") + QString(trimmed).remove(u'-')
                                   : QString();
}

QString checkEInvoiceAddress(const QString &address, const QString &field)
{
    static const QRegularExpression ovt(QStringLiteral("\\A0037([0-9]{8})[A-Za-z0-9]{0,5}\\z"));
    static const QRegularExpression iban(QStringLiteral("\\A[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}\\z"));
    // The OVT form is tried first. An all-digit address can't match the IBAN form anyway, because
    // that form must start with two letters.
    if (const QRegularExpressionMatch m = ovt.match(address); m.hasMatch()) {
        if (yTunnusDigitsAgree(m.capturedView(1)))
            return {};
        return QStringLiteral("Kenttä (%1): verkkolaskuosoitteen \"%2\" Y-tunnusosan "
                              "tarkistenumero ei täsmää.")
            .arg(field, address);
    }
    if (iban.match(address).hasMatch()) {
        if (ibanCheckAgrees(address))
            return {};
        return QStringLiteral("Kenttä (%1): IBAN-muotoisen verkkolaskuosoitteen \"%2\" "
                              "tarkiste ei täsmää.")
            .arg(field, address);
    }
    return QStringLiteral("Kenttä (%1): \"%2\" ei ole verkkolaskuosoite. Anna OVT-tunnus "
                          "(0037, Y-tunnuksen numerot ilman väliviivaa ja enintään viisi merkkiä "
                          "tarkenninta) tai IBAN-tilinumero ilman välilyöntejä.")
        .arg(field, address);
}

QString checkOperatorCode(const QString &code, const QString &field)
{
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9]{2,35}\\z"));
    // Both letter cases and digits are accepted, but nothing else, so blanks or dashes fail.
    if (form.match(code).hasMatch())
        return {};
    return QStringLiteral("Kenttä (%1): välittäjän tunnus \"%2\" ei kelpaa. Anna operaattorin "
                          "tunnus tai pankin BIC-koodi (2–35 kirjainta tai numeroa).")
        .arg(field, code);
}

std::optional<EInvoiceAddress> EInvoiceAddressStore::load(qint64 asiakasId)
{
    const QueryResult result =
        m_company.query(QStringLiteral("SELECT Osoite, Operaattori FROM Verkkolaskuosoite "
                                       "WHERE AsiakasID = :AsiakasID"),
                        {{QStringLiteral("AsiakasID"), asiakasId}});
    if (result.rows.isEmpty())
        return std::nullopt;
    // Column order follows the SELECT: the address first, then the operator code. Only the first
    // row is read.
    const QVariantList &row = result.rows.first();
    return EInvoiceAddress{row.at(0).toString(), row.at(1).toString()};
}

void EInvoiceAddressStore::save(qint64 asiakasId, const EInvoiceAddress &address)
{
    // Clearing both values deletes the row. If only one value is empty, the row is still stored,
    // so the loaded address can be incomplete.
    if (address.address.isEmpty() && address.operatorCode.isEmpty()) {
        remove(asiakasId);
        return;
    }
    // INSERT OR REPLACE replaces a row that conflicts on a key instead of failing. This lets a
    // second save overwrite the customer's earlier address.
    m_company.execute(QStringLiteral("INSERT OR REPLACE INTO Verkkolaskuosoite "
                                     "(AsiakasID, Osoite, Operaattori) "
                                     "VALUES (:AsiakasID, :Osoite, :Operaattori)"),
                      {{QStringLiteral("AsiakasID"), asiakasId},
                       {QStringLiteral("Osoite"), address.address},
                       {QStringLiteral("Operaattori"), address.operatorCode}});
}

void EInvoiceAddressStore::remove(qint64 asiakasId)
{
    m_company.execute(QStringLiteral("DELETE FROM Verkkolaskuosoite WHERE AsiakasID = :AsiakasID"),
                      {{QStringLiteral("AsiakasID"), asiakasId}});
}

} // namespace kvartix
