#pragma once

#include <QDate>
#include <QString>

namespace kvartix {

/** A payment typed by hand, or the Finnish message that tells why it can't be booked. */
struct PaymentEntry
{
    QDate date;
    qint64 cents = 0;
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * Checks a payment typed by hand against the invoice's open amount (cents): the date in the
 * short date format, the amount with a decimal comma (or point), more than zero and not more
 * than what is open. The first failure, date first, gives the refusal.
 */
PaymentEntry checkPaymentEntry(const QString &dateText, const QString &amountText, qint64 open);

} // namespace kvartix
