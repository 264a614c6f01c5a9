#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class QIODevice;

namespace kvartix {

/** One transaction of a bank-to-customer debit/credit notification. */
struct CamtTransaction
{
    enum class Kind {
        Credit,    ///< money received: the only kind that can pay an invoice
        Debit,     ///< money paid out
        Reversal,  ///< a correction of an earlier entry
        NotBooked, ///< pending or for information only: the bank has not booked it
    };

    Kind kind = Kind::Credit;
    int entry = 0;       ///< the entry's place in the file, from 1
    int transaction = 0; ///< the transaction's place in its entry, from 1
    qint64 cents = -1;   ///< -1 when neither the transaction nor its entry gives one amount
    QString currency;
    QDate bookingDate;
    QDate valueDate;
    /**
     * The bank's archive id: the transaction's own, else its entry's, followed by "/" and the
     * transaction's place when the entry carries several transactions.
     */
    QString archiveId;
    QString reference;    ///< the structured reference, normalised; empty when none
    QString unstructured; ///< the free-text remittance lines, joined by blanks
    QString debtor;       ///< the payer's name, when given

    /** The date the payment counts from: the booking date, else the value date. */
    QDate date() const { return bookingDate.isValid() ? bookingDate : valueDate; }

    friend bool operator==(const CamtTransaction &, const CamtTransaction &) = default;
};

/** A notification as read, or the Finnish message that tells why it can't be read. */
struct CamtStatement
{
    QString refusal;
    int version = 0; ///< 2 or 8: camt.054.001.02 or .08
    QList<CamtTransaction> transactions;

    bool ok() const { return refusal.isEmpty(); }
};

/**
 * A creditor reference as invoices keep it: blanks removed, an RF reference upper-cased, and
 * the leading zeros of a Finnish one dropped.
 */
QString normalizedReference(const QString &reference);

/**
 * Reads an ISO 20022 camt.054 notification, versions 001.02 and 001.08: every transaction of
 * every entry, with the first structured creditor reference it carries. A transaction is a
 * credit only when its entry is a booked credit that is no reversal. A file that is not XML,
 * not a camt.054 of those versions, or holds an amount or indicator that can't be read gives a
 * refusal and no transactions.
 */
CamtStatement readCamt054(QIODevice &device);
CamtStatement readCamt054(const QByteArray &xml);
CamtStatement readCamt054File(const QString &path);

} // namespace kvartix
