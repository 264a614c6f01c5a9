#include "storage/workspace.h"

#include <QDir>

namespace kvartix {

QString Workspace::mainDatabasePath() const
{
    return ApplicationDataFolder + QStringLiteral("main.db");
}

QString Workspace::sharedSettingsPath() const
{
    return ApplicationDataFolder + QStringLiteral("setup.ini");
}

QString Workspace::passwordFilePath() const
{
    return QDir(perUserFolder).filePath(QStringLiteral("setup.ini"));
}

QString Workspace::companyFolder(qlonglong yritysId) const
{
    return ApplicationDataFolder + QString::number(yritysId);
}

QString Workspace::companySettingsPath(qlonglong yritysId) const
{
    return QDir(companyFolder(yritysId)).filePath(QStringLiteral("setup.ini"));
}

qlonglong Workspace::activeYritysID() const
{
    return mainFDQuery.value(QStringLiteral("YritysID")).toLongLong();
}

QString Workspace::companyDatabasePath() const
{
    return QDir(activeCompanyFolder())
        .filePath(mainFDQuery.text(QStringLiteral("Tietokanta")) + QStringLiteral(".db"));
}

QString Workspace::periodDatabasePath(const QString &kausi) const
{
    return QDir(activeCompanyFolder()).filePath(kausi + QStringLiteral(".db"));
}

} // namespace kvartix
