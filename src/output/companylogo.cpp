#include "output/companylogo.h"

#include "output/reportrenderer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QScopeGuard>

namespace kvartix {

namespace {
const QString logoStem = QStringLiteral("LaskuLogo");

bool isLogoFileName(const QString &name)
{
    // As the Windows pattern "LaskuLogo.*" does, a name without an extension matches too.
    return name.compare(logoStem, Qt::CaseInsensitive) == 0 ||
           name.startsWith(logoStem + QLatin1Char('.'), Qt::CaseInsensitive);
}

/** What tells a changed file: a replaced or rewritten file has a new status-change time. */
struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;
    QDateTime statusChanged;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified(), info.metadataChangeTime()};
}

/** Decoding a logo took more than a third of every PDF; a picture is read once. */
struct LogoCache
{
    struct Entry
    {
        FileStamp stamp;
        QSize limit;
        LoadedLogo logo;
    };
    // Only the logos of the companies used lately; each holds at most the fitted picture.
    static constexpr qsizetype mostEntries = 8;

    QMutex mutex;
    QHash<QString, Entry> entries;
};

LogoCache &logoCache()
{
    static LogoCache cache;
    return cache;
}

void forgetLogosIn(const QString &folder)
{
    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    LogoCache &cache = logoCache();
    const QMutexLocker lock(&cache.mutex);
    cache.entries.removeIf([&](const auto &entry) {
        return QFileInfo(entry.key()).absoluteFilePath().startsWith(prefix);
    });
}
} // namespace

QStringList logoFilesIn(const QString &companyFolder)
{
    QStringList found;
    const QStringList names = QDir(companyFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (isLogoFileName(name))
            found.append(QDir(companyFolder).filePath(name));
    }
    return found;
}

QString findLogoFile(const QString &companyFolder, const QString &programFolder)
{
    const QStringList companyLogos = logoFilesIn(companyFolder);
    if (!companyLogos.isEmpty())
        return companyLogos.last();
    const QString programLogo = QDir(programFolder).filePath(QStringLiteral("LaskuLogo.jpg"));
    return QFileInfo(programLogo).isFile() ? programLogo : QString();
}

LoadedLogo loadLogo(const QString &path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    LoadedLogo logo;
    logo.image = reader.read();
    if (logo.image.isNull()) {
        logo.problem = QStringLiteral("Logon kuvaa \"%1\" ei voi lukea: %2.\r"
                                      "Tuloste tehdään ilman logoa.")
                           .arg(QDir::toNativeSeparators(path), reader.errorString());
    }
    return logo;
}

LoadedLogo cachedLogo(const QString &path, QSize limit)
{
    // Only fitted pictures are kept: a layout without a logo box would keep a whole photo.
    if (path.isEmpty() || limit.isEmpty())
        return loadLogo(path);
    const FileStamp stamp = stampOf(path);
    LogoCache &cache = logoCache();
    {
        const QMutexLocker lock(&cache.mutex);
        const auto found = cache.entries.constFind(path);
        if (found != cache.entries.cend() && found->stamp == stamp && found->limit == limit)
            return found->logo;
    }
    LoadedLogo logo = loadLogo(path);
    logo.image = fitLogo(logo.image, limit);
    const QMutexLocker lock(&cache.mutex);
    if (cache.entries.size() >= LogoCache::mostEntries && !cache.entries.contains(path))
        cache.entries.clear();
    cache.entries.insert(path, {stamp, limit, logo});
    return logo;
}

bool replaceLogo(const QString &companyFolder, const QString &picked)
{
    // Even a copy that fails may have removed or renamed a logo file.
    const auto forget = qScopeGuard([&] { forgetLogosIn(companyFolder); });
    const QDir folder(companyFolder);
    const QString copy = folder.filePath(QStringLiteral(".LaskuLogo.new"));
    QFile::remove(copy);
    if (!QFile::copy(picked, copy))
        return false;
    for (const QString &old : logoFilesIn(companyFolder))
        QFile::remove(old);
    const QString suffix = QFileInfo(picked).suffix();
    const QString target =
        folder.filePath(suffix.isEmpty() ? logoStem : logoStem + QLatin1Char('.') + suffix);
    if (!QFile::rename(copy, target)) {
        QFile::remove(copy);
        return false;
    }
    return true;
}

} // namespace kvartix
