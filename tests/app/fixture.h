#pragma once

#include "app/folders.h"
#include "support/modalscript.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantHash>

#include <memory>

namespace kvartix {
class TformMain;
class TformYritys;
} // namespace kvartix

namespace kvartix::test {

class ModalScript;

/** The pick list with this caption, answered by choosing the row that shows `name`. */
void expectPick(ModalScript &script, const QString &caption, const QString &name);
/** The pick list with this caption, closed without a choice. */
void expectPickCancelled(ModalScript &script, const QString &caption);
/** The window of an SMTP mail on its way, answered by waiting until the send has ended. */
void expectMailSending(ModalScript &script);

/**
 * A desktop of the program's own in a temporary folder: the system folders, and companies
 * with periods, customers and products written straight into their database files.
 */
class Desktop
{
public:
    Desktop();

    /** The system folders of a desktop whose root folder is `root`. */
    static SystemFolders foldersIn(const QString &root);

    SystemFolders folders;
    QString dataFolder() const; // ends with a separator

    struct Company
    {
        int id = 1;
        QString tietokanta = QStringLiteral("alku");
        QString nimiA = QStringLiteral("Alku Oy");
        QStringList periods;
        int customers = 0;
        int products = 0;
        QString interest; // empty: the company settings file has no interest rate
    };
    void addCompany(const Company &company);
    /**
     * Invoices with numbers 18001... straight into a period database, each with `rowsEach`
     * filled rows.
     */
    void addInvoices(const Company &company, const QString &period, int count, int rowsEach = 1);

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    /** The company's folder in the data folder, without a trailing separator. */
    QString companyFolder(int id) const;
    /** A file in the company's folder, such as "2024.db". */
    QString companyFile(int id, const QString &name) const;
    /** The files and folders in the company's folder, sorted by name. */
    QStringList companyFiles(int id) const;
    /**
     * Runs one statement straight on a database file while the program doesn't hold it,
     * for instance a trigger that makes the program's next write fail.
     */
    static void execute(const QString &databaseFile, const QString &sql);
    /** The data folder's entries, sorted; SQLite's journal of the main database left out. */
    QStringList dataFolderEntries() const;
    /** The company settings file's text; empty when there is none. */
    QString companySettings(int id) const;

private:
    QTemporaryDir m_dir;
};

// The flows of the company and period commands.

/** Alku Oy (periods 2023, 2024; interest 8), the fixture's default company with data. */
Desktop::Company alkuOy();
/** Toinen Oy, key 2 (periods 2022, 2025; two customers; interest 11). */
Desktop::Company toinenOy();
/** Kolmas Oy, key 3 (period 2024; no interest rate of its own). */
Desktop::Company kolmasOy();

/** A valid account (IBAN) and Y-tunnus typed into the company dialog: it offers no samples. */
void typeOwnIdentifiers(TformYritys &form);
inline const QString ownIban = QStringLiteral("FI21 1234 5600 0007 85");
inline const QString ownYTunnus = QStringLiteral("1234567-1");
/** The new-company dialog saved with its samples and typeOwnIdentifiers(). */
int saveSampleCompany(QDialog &dialog);

/** Runs the start-up; with several companies `picked` is chosen from the pick list. */
QByteArray startWindow(TformMain &window, const QString &picked = {});
void runMenu(TformMain &window, const QString &menu, const QString &item);
/** The main window's caption while `nimiA` is the active company. */
QString companyCaption(const QString &nimiA);
/** A column of a company's row, read through the program's own connection; invalid when gone. */
QVariant storedCompany(TformMain &window, qlonglong yritysId, const QString &column);
int storedCompanyCount(TformMain &window);

/**
 * Everything that makes `company` the active one: its row, the caption, its company database
 * and `period`'s database open, the period field, the interest rate and the PDF folder.
 */
void verifyActive(TformMain &window, const Desktop &desktop, const Desktop::Company &company,
                  const QString &period, const QString &interest);
/** No period database of any company is open, and the page says a period is needed. */
void verifyNoPeriodOpen(TformMain &window);

// The customer and product registers.

/** Inserts one row into `table` of a database file, naming only the columns given. */
void insertRow(const QString &databaseFile, const QString &table, const QVariantHash &values);
/** The rows of `table` in key order, read through a connection of their own. */
QList<QVariantHash> tableRows(const QString &databaseFile, const QString &table);

/** The fourteen address columns of `Asiakas`: billing rows 1-7, then delivery rows 1-7. */
QStringList customerAddressColumns();
/** A customer of company 1 with every column filled, each value naming `tag` and its column. */
QVariantHash fullCustomer(int asiakasId, const QString &tag);

/**
 * Alku Oy (customer "Asiakas 1", product "Tuote 1") with the rows given written into its
 * database, started in a main window.
 */
class AlkuOffice
{
public:
    explicit AlkuOffice(const QList<QVariantHash> &customers = {},
                        const QList<QVariantHash> &products = {});
    ~AlkuOffice();

    QString companyDatabase() const;
    /** A table of the company database, in key order. */
    QList<QVariantHash> rows(const QString &table) const;

    Desktop desktop;
    std::unique_ptr<TformMain> window;
    QByteArray startFailure; ///< what the start-up showed; empty when it showed nothing
};

/** The dialog as a `Form` with this caption; anything else is recorded in the script. */
template <typename Form> Form *formOf(ModalScript &script, QDialog &dialog, const QString &caption)
{
    auto *form = qobject_cast<Form *>(&dialog);
    if (!form)
        script.fail(
            QStringLiteral("expected %1, got %2")
                .arg(QString::fromLatin1(Form::staticMetaObject.className()), describe(dialog)));
    else if (form->windowTitle() != caption)
        script.fail(QStringLiteral("caption \"%1\" != \"%2\"").arg(form->windowTitle(), caption));
    return form;
}

} // namespace kvartix::test
