/*
 * Reads and writes a company's invoice options in the SETUP section of its own settings file
 * through IniFile. Flags are stored as 0 or 1, and the reminder fee and days as plain integers.
 * readInvoiceOptions keeps a field's InvoiceOptions default whenever the file gives nothing
 * usable. writeInvoiceOptions makes five separate WriteInteger calls, and each one replaces the
 * file whole. So if a later call throws, the keys written before it stay stored.
 */
#include "settings/invoiceoptions.h"

#include "settings/inifile.h"

#include <QDir>

namespace kvartix {

namespace {

const QString sectionSetup = QStringLiteral("SETUP");
const QString keyReferenceType = QStringLiteral("VIITETYYPPI");
const QString keyBankingDay = QStringLiteral("PANKKIPAIVA");
const QString keyVatRegistered = QStringLiteral("ALVREK");
const QString keyReminderFee = QStringLiteral("MUISTUTUSMAKSU");
const QString keyReminderDays = QStringLiteral("MUISTUTUSAIKA");

bool readFlag(const IniFile &file, const QString &key)
{
    // A missing key reads as 0 and gives false. Only the exact value 1 gives true, so 2, -1 or
    // text also read as false.
    return file.ReadInteger(sectionSetup, key, 0) == 1;
}

} // namespace

InvoiceOptions readInvoiceOptions(const Workspace &ws, qlonglong yritysId)
{
    const IniFile file(ws.companySettingsPath(yritysId));
    InvoiceOptions options;
    options.rfReference = readFlag(file, keyReferenceType);
    options.dueOnBankingDay = readFlag(file, keyBankingDay);
    options.vatRegistered = readFlag(file, keyVatRegistered);
    // -1 stands for nothing usable, because a stored fee is never negative. For example,
    // MUISTUTUSMAKSU=500 gives 500 cents, while a missing key, -3 or "abc" leaves the default in
    // place.
    const int fee = file.ReadInteger(sectionSetup, keyReminderFee, -1);
    if (fee >= 0)
        options.reminderFeeCents = fee;
    const int days = file.ReadInteger(sectionSetup, keyReminderDays, -1);
    if (days >= 0)
        options.reminderDueDays = days;
    return options;
}

void saveInvoiceOptions(Workspace &ws, qlonglong yritysId, const InvoiceOptions &options)
{
    // Memory is updated first, then the folder is made. The mkpath result is ignored: a folder
    // that can't be made shows up as the Error thrown by the write.
    ws.settings.invoiceOptions = options;
    QDir().mkpath(ws.companyFolder(yritysId));
    writeInvoiceOptions(ws.companySettingsPath(yritysId), options);
}

void writeInvoiceOptions(const QString &settingsPath, const InvoiceOptions &options)
{
    IniFile file(settingsPath);
    file.WriteInteger(sectionSetup, keyReferenceType, options.rfReference ? 1 : 0);
    file.WriteInteger(sectionSetup, keyBankingDay, options.dueOnBankingDay ? 1 : 0);
    file.WriteInteger(sectionSetup, keyVatRegistered, options.vatRegistered ? 1 : 0);
    file.WriteInteger(sectionSetup, keyReminderFee, int(options.reminderFeeCents));
    file.WriteInteger(sectionSetup, keyReminderDays, options.reminderDueDays);
}

} // namespace kvartix
