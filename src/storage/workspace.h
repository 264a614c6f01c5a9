#pragma once

#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/printlanguage.h"
#include "storage/secret.h"

#include <QString>

namespace kvartix {

/** The active company's choices for its invoices, kept in its own settings file. */
struct InvoiceOptions
{
    bool rfReference = false;      ///< new invoices get an RF creditor reference
    bool dueOnBankingDay = false;  ///< a due date on a weekend or bank holiday moves forward
    bool vatRegistered = false;    ///< the VAT number "FI" + the Y-tunnus digits is printed
    qint64 reminderFeeCents = 500; ///< a payment reminder's fee (consumers: at most 5,00 €)
    int reminderDueDays = 14;      ///< days from a payment reminder to its due date

    friend bool operator==(const InvoiceOptions &, const InvoiceOptions &) = default;
};

/** The settings that the program holds in memory between reads and writes of its files. */
struct Settings
{
    quint8 mailType = 0;     ///< 0: the desktop's mail program, 1: the SMTP account
    quint8 mailSecurity = 0; ///< 0: STARTTLS, 1: SSL/TLS
    QString emailHost;
    quint16 emailPort = 587;
    QString emailAddress;
    QString emailPassword;
    QString emailBcc;              ///< the blind-copy address of the e-mail settings dialog
    QString laskuKorko = "10";     ///< the active company's late-payment interest, percent
    InvoiceOptions invoiceOptions; ///< the active company's
    QString strPrinter;            ///< the printer last chosen
    /** The language of documents and the invoice e-mail; Finnish at every start, never stored. */
    PrintLanguage printLanguage = PrintLanguage::Finnish;
    SecretHash strPassword; ///< the access password that guards deletions and settings
    SecretHash revealCode;  ///< the code that reveals the e-mail password in its dialog
};

/**
 * The state that the whole program shares: the three connections, the five data sets over
 * them, the folders and the settings. The active company is the current row of
 * `mainFDQuery`, the current period the current row of `kausiFDQuery`.
 */
class Workspace
{
public:
    Workspace() = default;
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    Connection mainFDConnection{Locking::Exclusive};
    Connection yritysFDConnection{Locking::Normal};
    Connection laskuFDConnection{Locking::Exclusive};

    DataSet mainFDQuery{mainFDConnection, QStringLiteral("SELECT * FROM Yritys")};
    DataSet kausiFDQuery{yritysFDConnection, QStringLiteral("SELECT * FROM Laskutuskausi")};
    DataSet asiakasFDQuery{yritysFDConnection, QStringLiteral("SELECT *  FROM Asiakas")};
    DataSet tuoteFDQuery{yritysFDConnection, QStringLiteral("SELECT * FROM Tuote")};
    DataSet laskuFDQuery{laskuFDConnection, QStringLiteral("SELECT * FROM Lasku")};

    /** The data folder; ends with a separator. */
    QString ApplicationDataFolder;
    /** The per-user folder that holds the password file. */
    QString perUserFolder;
    /** The base folder of PDF output; ends with a separator. */
    QString laskuPdfFolder;
    /** The active company's PDF folder; ends with a separator. */
    QString companyPdfFolder;

    Settings settings;

    /**
     * The stored invoice that the invoice page shows (`LaskuID`); 0 while none is shown or a
     * new one is being written. An edited invoice is written back to it, and printing and
     * mailing make their documents of it.
     */
    qint64 loadedLaskuID = 0;

    QString mainDatabasePath() const;
    QString sharedSettingsPath() const;
    QString passwordFilePath() const;
    QString companyFolder(qlonglong yritysId) const;
    QString companySettingsPath(qlonglong yritysId) const;

    /** The active company's identifier; throws when there is none. */
    qlonglong activeYritysID() const;
    QString activeCompanyFolder() const { return companyFolder(activeYritysID()); }
    QString companyDatabasePath() const;
    QString periodDatabasePath(const QString &kausi) const;
};

} // namespace kvartix
