#include "app/backup.h"

#include "storage/error.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kvartix {

namespace {

/** An empty folder beside `folder`, on the same file system, so it can be renamed into place. */
std::unique_ptr<QTemporaryDir> stagingBeside(const QString &folder)
{
    const QFileInfo info(folder);
    QDir().mkpath(info.absolutePath());
    auto staging = std::make_unique<QTemporaryDir>(
        QDir(info.absolutePath())
            .filePath(QLatin1Char('.') + info.fileName() + QStringLiteral("-palautus-XXXXXX")));
    if (!staging->isValid())
        throw Error(QStringLiteral("Kansioon \"%1\" ei voi kirjoittaa.")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    return staging;
}

/** Renames done so far, undone in reverse order when a later one fails. */
class Renames
{
public:
    ~Renames()
    {
        if (m_kept)
            return;
        for (auto it = m_done.crbegin(); it != m_done.crend(); ++it)
            QDir().rename(it->second, it->first);
    }

    void rename(const QString &from, const QString &to)
    {
        if (!QDir().rename(from, to))
            throw Error(QStringLiteral("Kansiota \"%1\" ei voitu siirtää nimelle \"%2\".")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
        m_done.append({from, to});
    }

    void keep() { m_kept = true; }

private:
    QList<std::pair<QString, QString>> m_done;
    bool m_kept = false;
};

} // namespace

std::optional<BackupEntryPath> backupEntryPath(const QString &name)
{
    QString path = name;
    // A folder entry ends with a separator.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    QStringList steps = path.split(QLatin1Char('/'));
    for (const QString &step : steps)
        if (step.isEmpty() || step == QStringLiteral(".") || step == QStringLiteral(".."))
            return std::nullopt;

    BackupEntryPath place;
    const QString top = steps.takeFirst();
    if (top == QStringLiteral("data"))
        place.folder = BackupEntryPath::Data;
    else if (top == QStringLiteral("settings"))
        place.folder = BackupEntryPath::Settings;
    else
        return std::nullopt;
    place.path = steps.join(QLatin1Char('/'));
    return place;
}

QString backupFileName(const QDate &date)
{
    return QStringLiteral("kvartix-varmuuskopio-%1.tar.gz").arg(date.toString(Qt::ISODate));
}

BackupFolders asideFolders(const BackupFolders &current, const QDateTime &when)
{
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    auto aside = [&stamp](const QString &folder) {
        const QString base = QDir::cleanPath(folder) + QStringLiteral("-ennen-palautusta-") + stamp;
        QString name = base;
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = base + QStringLiteral("-%1").arg(n);
        return name;
    };
    return {aside(current.data), aside(current.settings)};
}

void restoreBackup(const QString &archivePath, const BackupFolders &current,
                   const BackupFolders &aside, const std::function<void()> &release)
{
    const BackupFolders target{QDir::cleanPath(current.data), QDir::cleanPath(current.settings)};
    const std::unique_ptr<QTemporaryDir> data = stagingBeside(target.data);
    const std::unique_ptr<QTemporaryDir> settings = stagingBeside(target.settings);
    unpackBackup(archivePath, {data->path(), settings->path()});

    // The restored folders get the access rights the current ones have, not the staging's.
    for (const auto &[staged, now] :
         {std::pair{data->path(), target.data}, std::pair{settings->path(), target.settings}})
        if (QFileInfo::exists(now))
            QFile::setPermissions(staged, QFileInfo(now).permissions());

    release();
    Renames renames;
    if (QFileInfo::exists(target.data))
        renames.rename(target.data, aside.data);
    if (QFileInfo::exists(target.settings))
        renames.rename(target.settings, aside.settings);
    renames.rename(data->path(), target.data);
    renames.rename(settings->path(), target.settings);
    renames.keep();
    data->setAutoRemove(false);
    settings->setAutoRemove(false);
}

} // namespace kvartix
