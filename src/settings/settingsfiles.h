#pragma once

#include <QString>

namespace kvartix {

class Workspace;

/** The per-user folder inside the user's roaming application-data folder. */
QString perUserFolderIn(const QString &roamingFolder);

/** The six-digit password that fills the e-mail password until the user enters the real one. */
QString placeholderPassword();

/** The defaults of the shared settings file's e-mail account. */
QString defaultEmailHost();
QString defaultEmailAddress();

/**
 * Steps 1 to 4 of the start-up loading sequence: creates the per-user folder (and sets
 * `perUserFolder`), reads the shared settings file into the mail settings and `emailBcc`,
 * and reads the e-mail password from the password file, creating the file or mending a
 * malformed value with the placeholder password. The shared settings file isn't created.
 */
void loadStartupSettings(Workspace &ws, const QString &roamingFolder);

/** Step 5: the company's late-payment interest rate into `laskuKorko`, "10" by default. */
void readInterestRate(Workspace &ws, qlonglong yritysId);

/**
 * Writes the mail settings to the shared settings file (`BCC` only when not empty), then the
 * scrambled e-mail password to the password file. A password with a character the scrambler
 * can't carry, or a value with a line break, is refused before anything is written.
 */
void saveEmailSettings(const Workspace &ws);

/** Writes `strPrinter` to the shared settings file. */
void savePrinter(const Workspace &ws);

/** `laskuKorko` takes `text`, which is then written to the company's settings file. */
void saveInterestRate(Workspace &ws, qlonglong yritysId, const QString &text);

/** The interest rate into the settings file at `settingsPath` only (a new company's). */
void writeInterestRate(const QString &settingsPath, const QString &text);

/** The company's own e-invoice address and its operator's code; empty when not set. */
struct CompanyEInvoicing
{
    QString address;
    QString operatorCode;
};

CompanyEInvoicing readCompanyEInvoicing(const Workspace &ws, qlonglong yritysId);
void saveCompanyEInvoicing(const Workspace &ws, qlonglong yritysId, const CompanyEInvoicing &value);

} // namespace kvartix
