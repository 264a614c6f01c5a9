#pragma once

#include "app/folders.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kvartix::test {

/**
 * A desktop of the program's own in a temporary folder: the system folders, and companies
 * with periods, customers and products written straight into their database files.
 */
class Desktop
{
public:
    Desktop();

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
    /** Invoices with numbers 18001... straight into a period database. */
    void addInvoices(const Company &company, const QString &period, int count);

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace kvartix::test
