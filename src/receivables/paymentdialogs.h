#pragma once

#include "billing/payments.h"
#include "receivables/paymententry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kvartix {

/**
 * "Merkitse maksetuksi": the day and amount of a payment marked by hand. "Kirjaa" checks both
 * and keeps the dialog open, with the input, after telling what is wrong.
 */
class TformSuoritus : public QDialog
{
    Q_OBJECT

public:
    explicit TformSuoritus(QWidget *parent = nullptr);

    /** The invoice's number and open amount; the day is today, the amount what is open. */
    void prepare(const QString &laskunumero, qint64 open, const QDate &today);
    /** The checked payment after "Kirjaa". */
    const PaymentEntry &entry() const { return m_entry; }

    QLabel *labelLasku;
    QLineEdit *editPVM;
    QLineEdit *editSumma;
    QPushButton *buttonKirjaa;
    QPushButton *buttonCancel;

private:
    void buttonKirjaaClick();

    qint64 m_open = 0;
    PaymentEntry m_entry;
};

/** "Peru suoritus": the payments of one invoice, one of which is chosen to be taken back. */
class TformSuoritukset : public QDialog
{
    Q_OBJECT

public:
    explicit TformSuoritukset(QWidget *parent = nullptr);

    void setPayments(const QString &laskunumero, const QList<Suoritus> &payments);
    /** The payment chosen with "Peru suoritus". */
    const Suoritus &chosen() const { return m_chosen; }

    QLabel *labelLasku;
    QTableWidget *gridSuoritukset;
    QPushButton *buttonPeru;
    QPushButton *buttonCancel;

private:
    QList<Suoritus> m_payments;
    Suoritus m_chosen;
};

/** What a bank file would book, shown before anything is written: "Kirjaa" or "Peruuta". */
class TformTiliote : public QDialog
{
    Q_OBJECT

public:
    explicit TformTiliote(QWidget *parent = nullptr);

    /** With nothing to book only "Sulje" is offered. */
    void setSummary(const QString &fileName, const QString &summary, bool anythingToBook);

    QLabel *labelFile;
    QPlainTextEdit *memoSummary;
    QPushButton *buttonKirjaa;
    QPushButton *buttonCancel;
};

/** A payment as the user reads it: "125,50 € 16.12.2026 (käsin)". */
QString paymentText(const Suoritus &payment);

} // namespace kvartix
