/*
 * Builds a new company's folder. fillFolder writes the company database and the settings file into
 * a given folder. makeCompanyFolder fills a folder that already stands under the company key in
 * place; otherwise it fills one under the name unfinishedName gives, renames it to the company
 * folder and syncs the result.
 */
#include "companies/companyfolder.h"

#include "settings/invoiceoptions.h"
#include "settings/settingsfiles.h"
#include "storage/atomicfile.h"
#include "storage/connection.h"
#include "storage/crashpoint.h"
#include "storage/databasefile.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/workspace.h"

#include <QDir>
#include <QFileInfo>

namespace kvartix {

namespace {

/** The company database and the settings file in `folder`. */
void fillFolder(const QString &folder, const QString &tietokanta, const QString &interest,
                const InvoiceOptions &options)
{
    const QDir dir(folder);
    {
        // The database is made on a connection of its own, whose scope ends before the settings
        // file is written.
        Connection maker(Locking::Normal);
        createYritysDatabase(maker, dir.filePath(tietokanta + QStringLiteral(".db")));
    }
    const QString settings = dir.filePath(QStringLiteral("setup.ini"));
    writeInterestRate(settings, interest);
    writeInvoiceOptions(settings, options);
}

[[noreturn]] void cannotMake(const QString &folder)
{
    throw Error(QStringLiteral("Yrityksen kansiota \"%1\" ei voi luoda. Yritystä ei lisätty.")
                    .arg(QDir::toNativeSeparators(folder)));
}

} // namespace

bool makeCompanyFolder(const Workspace &ws, qlonglong yritysId, const QString &tietokanta,
                       const QString &interest, const InvoiceOptions &options)
{
    const QString folder = ws.companyFolder(yritysId);
    if (QFileInfo(folder).isDir()) {
        fillFolder(folder, tietokanta, interest, options);
        // False: the folder was already there, so it is not this call's to take away.
        return false;
    }
    const QString building = unfinishedName(folder);
    // A leftover of an earlier attempt goes first, because mkpath would succeed on it and keep its
    // old contents.
    if (QFileInfo::exists(building) && !QDir(building).removeRecursively())
        cannotMake(building);
    if (!QDir().mkpath(building))
        cannotMake(folder);
    try {
        fillFolder(building, tietokanta, interest, options);
        crashPoint("company-folder-built");
        if (!QDir().rename(building, folder))
            cannotMake(folder);
    } catch (...) {
        QDir(building).removeRecursively();
        throw;
    }
    syncFolder(folder);
    crashPoint("company-folder-renamed");
    return true;
}

} // namespace kvartix
