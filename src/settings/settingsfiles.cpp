#include "settings/settingsfiles.h"

#include "settings/cryptingini.h"
#include "settings/inifile.h"
#include "settings/scrambler.h"
#include "storage/error.h"
#include "storage/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef KVARTIX_PLACEHOLDER_PASSWORD
#error "KVARTIX_PLACEHOLDER_PASSWORD must be defined by the build"
#endif

namespace kvartix {

namespace {

// Sections and keys, in upper case as the files have always had them.
const QString sectionMailType = QStringLiteral("MAILTYPE");
const QString sectionEmail = QStringLiteral("EMAIL");
const QString sectionPrinter = QStringLiteral("PRINTER");
const QString sectionSetup = QStringLiteral("SETUP");
const QString sectionHelp = QStringLiteral("HELP");
const QString keyType = QStringLiteral("TYPE");
const QString keySecurity = QStringLiteral("SECURITY");
const QString keyHost = QStringLiteral("HOST");
const QString keyPort = QStringLiteral("PORT");
const QString keyAddress = QStringLiteral("ADDRESS");
const QString keyBcc = QStringLiteral("BCC");
const QString keyName = QStringLiteral("NAME");
const QString keyInterest = QStringLiteral("VKORKO");
const QString keyPassword = QStringLiteral("STRING");
const QString keyEInvoiceAddress = QStringLiteral("VERKKOLASKUOSOITE");
const QString keyEInvoiceOperator = QStringLiteral("VALITTAJA");

const QString defaultInterest = QStringLiteral("10");
const QString missingPassword = QStringLiteral("********");
constexpr int defaultPort = 587;

/** An integer key read into a narrower field: a value that doesn't fit gets the default. */
int readInRange(const IniFile &file, const QString &section, const QString &key, int defaultValue,
                int maximum)
{
    const int value = file.ReadInteger(section, key, defaultValue);
    return value >= 0 && value <= maximum ? value : defaultValue;
}

/** The password file: owner-only, through the built-in scrambler with the program's key. */
void preparePasswordFile(TCryptingIni &file)
{
    file.setOwnerOnly(true);
    file.UseInternalVersion(programScrambleKey());
}

/**
 * A password file left readable by others (copied, restored) is narrowed again. A link or a
 * folder in its place is left alone: narrowing would change what it points to, not our file.
 */
void keepToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return;
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (QFile::permissions(path) & others)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void loadEmailPassword(Workspace &ws)
{
    const QString path = ws.passwordFilePath();
    QString &password = ws.settings.emailPassword;
    // A link to nothing (a folder not mounted, say) is no missing file: it isn't replaced.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        password = placeholderPassword();
        TCryptingIni file(path);
        preparePasswordFile(file);
        file.WriteString(sectionHelp, keyPassword, password);
        return;
    }
    keepToOwner(path);
    TCryptingIni file(path);
    preparePasswordFile(file);
    try {
        password = file.ReadString(sectionHelp, keyPassword, missingPassword);
    } catch (const MalformedScrambledValue &) {
        // No message: the placeholder fills the field until the user enters the password.
        password = placeholderPassword();
        preparePasswordFile(file);
        file.WriteString(sectionHelp, keyPassword, password);
    }
}

} // namespace

QString perUserFolderIn(const QString &roamingFolder)
{
    return QDir(roamingFolder).filePath(QStringLiteral("Varnholt/Kvartix"));
}

QString placeholderPassword()
{
    return QStringLiteral(KVARTIX_PLACEHOLDER_PASSWORD);
}

QString defaultEmailHost()
{
    return QStringLiteral("smtp.gmail.com");
}

QString defaultEmailAddress()
{
    return QStringLiteral("etunimi.sukunimi@gmail.com");
}

void loadStartupSettings(Workspace &ws, const QString &roamingFolder)
{
    // A folder that can't be made shows up as the failing write of the password file.
    ws.perUserFolder = perUserFolderIn(roamingFolder);
    QDir().mkpath(ws.perUserFolder);

    Settings &s = ws.settings;
    {
        const IniFile shared(ws.sharedSettingsPath());
        s.mailType = quint8(readInRange(shared, sectionMailType, keyType, 0, 0xFF));
        s.mailSecurity = quint8(readInRange(shared, sectionEmail, keySecurity, 0, 0xFF));
        s.emailHost = shared.ReadString(sectionEmail, keyHost, defaultEmailHost());
        // Out of range: the default, not the value modulo 65,536 (the dialog refuses such ports).
        s.emailPort = quint16(readInRange(shared, sectionEmail, keyPort, defaultPort, 0xFFFF));
        s.emailAddress = shared.ReadString(sectionEmail, keyAddress, defaultEmailAddress());
        s.emailBcc = shared.ReadString(sectionEmail, keyBcc, QString());
    }
    loadEmailPassword(ws);
}

void readInterestRate(Workspace &ws, qlonglong yritysId)
{
    ws.settings.laskuKorko = IniFile(ws.companySettingsPath(yritysId))
                                 .ReadString(sectionSetup, keyInterest, defaultInterest);
}

void saveEmailSettings(const Workspace &ws)
{
    const Settings &s = ws.settings;
    // Refused before the first write, so the two files are never left half saved.
    const QString sharedPath = ws.sharedSettingsPath();
    for (const QString *value : {&s.emailHost, &s.emailAddress, &s.emailBcc})
        IniFile::checkStorable(sharedPath, *value);
    requireScramblable(s.emailPassword);

    IniFile shared(sharedPath);
    shared.WriteInteger(sectionMailType, keyType, s.mailType);
    shared.WriteInteger(sectionEmail, keySecurity, s.mailSecurity);
    shared.WriteString(sectionEmail, keyHost, s.emailHost);
    shared.WriteInteger(sectionEmail, keyPort, s.emailPort);
    shared.WriteString(sectionEmail, keyAddress, s.emailAddress);
    if (!s.emailBcc.isEmpty())
        shared.WriteString(sectionEmail, keyBcc, s.emailBcc);

    TCryptingIni passwordFile(ws.passwordFilePath());
    preparePasswordFile(passwordFile);
    passwordFile.WriteString(sectionHelp, keyPassword, s.emailPassword);
}

void savePrinter(const Workspace &ws)
{
    IniFile(ws.sharedSettingsPath()).WriteString(sectionPrinter, keyName, ws.settings.strPrinter);
}

void saveInterestRate(Workspace &ws, qlonglong yritysId, const QString &text)
{
    // Memory first: after a failing write the new value stays in use, as for every setting.
    ws.settings.laskuKorko = text;
    QDir().mkpath(ws.companyFolder(yritysId));
    writeInterestRate(ws.companySettingsPath(yritysId), text);
}

void writeInterestRate(const QString &settingsPath, const QString &text)
{
    IniFile(settingsPath).WriteString(sectionSetup, keyInterest, text);
}

CompanyEInvoicing readCompanyEInvoicing(const Workspace &ws, qlonglong yritysId)
{
    const IniFile file(ws.companySettingsPath(yritysId));
    return {file.ReadString(sectionSetup, keyEInvoiceAddress, QString()),
            file.ReadString(sectionSetup, keyEInvoiceOperator, QString())};
}

void saveCompanyEInvoicing(const Workspace &ws, qlonglong yritysId, const CompanyEInvoicing &value)
{
    const QString path = ws.companySettingsPath(yritysId);
    // Refused before the first write, so the two keys are never left half saved.
    IniFile::checkStorable(path, value.address);
    IniFile::checkStorable(path, value.operatorCode);
    QDir().mkpath(ws.companyFolder(yritysId));
    IniFile file(path);
    file.WriteString(sectionSetup, keyEInvoiceAddress, value.address);
    file.WriteString(sectionSetup, keyEInvoiceOperator, value.operatorCode);
}

} // namespace kvartix
