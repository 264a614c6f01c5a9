// Writing and reading the backup archive: a gzip-compressed tar file through libarchive.

#include "app/backup.h"

#include "storage/connection.h"
#include "storage/databasecopy.h"
#include "storage/error.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kvartix {

namespace {

constexpr qint64 chunkSize = 64 * 1024;

struct WriteCloser
{
    void operator()(archive *a) const { archive_write_free(a); }
};
struct ReadCloser
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct EntryCloser
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};
using Entry = std::unique_ptr<archive_entry, EntryCloser>;

/** One file or folder of the backup: its name in the archive and what its bytes come from. */
struct Item
{
    QString name;
    QString source;
    bool folder = false;
};

bool isJournal(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral("-journal")) ||
           fileName.endsWith(QStringLiteral("-wal")) || fileName.endsWith(QStringLiteral("-shm"));
}

bool isDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

/** The folder and everything in it, sorted by name; links are left out. */
QList<Item> itemsOf(const QString &folder, const QString &top)
{
    QList<Item> items{{top, folder, true}};
    if (!QFileInfo(folder).isDir())
        return items;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || (!info.isDir() && !info.isFile()) || isJournal(info.fileName()))
            continue;
        items.append({top + QLatin1Char('/') + root.relativeFilePath(info.filePath()),
                      info.filePath(), info.isDir()});
    }
    std::sort(items.begin(), items.end(),
              [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

const Connection *connectionOf(const QString &path, const QList<const Connection *> &open)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    for (const Connection *connection : open)
        if (connection->isConnected() && QFileInfo(connection->path()).canonicalFilePath() == file)
            return connection;
    return nullptr;
}

/** Consistent copies of the databases among `items`, which then read from the copies. */
void copyDatabases(QList<Item> &items, const QList<const Connection *> &open,
                   const QTemporaryDir &copies)
{
    int n = 0;
    for (Item &item : items) {
        if (item.folder || !isDatabase(item.source))
            continue;
        const QString copy = copies.filePath(QString::number(++n));
        try {
            if (const Connection *connection = connectionOf(item.source, open))
                copyDatabase(*connection, copy);
            else
                copyDatabaseFile(item.source, copy);
        } catch (const Error &error) {
            throw Error(QStringLiteral("Tietokantaa \"%1\" ei voitu kopioida:\r%2")
                            .arg(QDir::toNativeSeparators(item.source), error.message()));
        }
        item.source = copy;
    }
}

la_ssize_t writeToSaveFile(archive *, void *file, const void *buffer, size_t length)
{
    const qint64 written =
        static_cast<QSaveFile *>(file)->write(static_cast<const char *>(buffer), qint64(length));
    return written < 0 ? -1 : la_ssize_t(written);
}

int unixMode(QFile::Permissions permissions)
{
    int mode = 0;
    const std::pair<QFile::Permission, int> bits[] = {
        {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
        {QFile::ReadGroup, 040},  {QFile::WriteGroup, 020},  {QFile::ExeGroup, 010},
        {QFile::ReadOther, 04},   {QFile::WriteOther, 02},   {QFile::ExeOther, 01}};
    for (const auto &[permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

QFile::Permissions permissionsOf(int mode)
{
    // Plain readable files: the owner reads and writes, others at most read.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (mode & 040)
        permissions |= QFile::ReadGroup;
    if (mode & 04)
        permissions |= QFile::ReadOther;
    return permissions;
}

class ArchiveWriter
{
public:
    ArchiveWriter(const QString &path) : m_path(path), m_file(path), m_archive(archive_write_new())
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail(m_file.errorString());
        m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        archive *a = m_archive.get();
        if (archive_write_add_filter_gzip(a) != ARCHIVE_OK ||
            archive_write_set_format_pax_restricted(a) != ARCHIVE_OK ||
            archive_write_open(a, &m_file, nullptr, writeToSaveFile, nullptr) != ARCHIVE_OK)
            failArchive();
    }

    void add(const Item &item)
    {
        const QFileInfo info(item.source);
        QFile source(item.source);
        if (!item.folder && !source.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi lukea: %2")
                            .arg(QDir::toNativeSeparators(item.source), source.errorString()));

        Entry entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), item.name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), item.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), item.folder ? 0755 : unixMode(info.permissions()));
        archive_entry_set_size(entry.get(), item.folder ? 0 : source.size());
        archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
        if (archive_write_header(m_archive.get(), entry.get()) < ARCHIVE_WARN)
            failArchive();
        while (!item.folder && !source.atEnd()) {
            const QByteArray bytes = source.read(chunkSize);
            if (bytes.isEmpty())
                throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi lukea: %2")
                                .arg(QDir::toNativeSeparators(item.source), source.errorString()));
            if (archive_write_data(m_archive.get(), bytes.constData(), size_t(bytes.size())) < 0)
                failArchive();
        }
    }

    void finish()
    {
        if (archive_write_close(m_archive.get()) != ARCHIVE_OK)
            failArchive();
        if (!m_file.commit())
            fail(m_file.errorString());
    }

private:
    [[noreturn]] void failArchive()
    {
        // A failing write of the file itself says more than the archive library's words.
        fail(m_file.error() != QFile::NoError
                 ? m_file.errorString()
                 : QString::fromUtf8(archive_error_string(m_archive.get())));
    }
    [[noreturn]] void fail(const QString &reason)
    {
        throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi kirjoittaa: %2")
                        .arg(QDir::toNativeSeparators(m_path), reason));
    }

    QString m_path;
    QSaveFile m_file; // declared before the archive, so the archive is freed first
    std::unique_ptr<archive, WriteCloser> m_archive;
};

[[noreturn]] void refuseArchive()
{
    throw Error(QStringLiteral("Tiedosto ei ole Kvartixin varmuuskopio, tai se on vioittunut."));
}

[[noreturn]] void refuseEntry(const QString &name)
{
    throw Error(QStringLiteral("Varmuuskopiossa on kohde, jota ei palauteta: \"%1\".\rSe on "
                               "linkki tai erikoistiedosto, tai se osoittaa kansioiden "
                               "ulkopuolelle.")
                    .arg(name));
}

[[noreturn]] void failWrite(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi kirjoittaa: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
}

QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QFile::decodeName(raw) : QString();
}

void unpackFile(archive *a, const QString &target, int mode)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        failWrite(target, QStringLiteral("kansiota ei voi luoda"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failWrite(target, file.errorString());
    file.setPermissions(permissionsOf(mode));
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int rc;
    while ((rc = archive_read_data_block(a, &block, &size, &offset)) == ARCHIVE_OK) {
        // Sparse entries come with gaps: every block is written at its own offset.
        if (!file.seek(offset) ||
            file.write(static_cast<const char *>(block), qint64(size)) != qint64(size))
            failWrite(target, file.errorString());
    }
    if (rc != ARCHIVE_EOF)
        refuseArchive();
    if (!file.flush())
        failWrite(target, file.errorString());
}

} // namespace

void writeBackup(const QString &archivePath, const BackupFolders &folders,
                 const QList<const Connection *> &open)
{
    QList<Item> items = itemsOf(folders.data, QStringLiteral("data"));
    items += itemsOf(folders.settings, QStringLiteral("settings"));
    QTemporaryDir copies;
    if (!copies.isValid())
        throw Error(
            QStringLiteral("Väliaikaiskansiota ei voi luoda: %1").arg(copies.errorString()));
    copyDatabases(items, open, copies);

    ArchiveWriter writer(archivePath);
    for (const Item &item : items)
        writer.add(item);
    writer.finish();
}

void unpackBackup(const QString &archivePath, const BackupFolders &into)
{
    std::unique_ptr<archive, ReadCloser> reader(archive_read_new());
    archive *a = reader.get();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, QFile::encodeName(archivePath).constData(), chunkSize) !=
        ARCHIVE_OK)
        refuseArchive();

    archive_entry *entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const QString name = entryName(entry);
        const std::optional<BackupEntryPath> place = backupEntryPath(name);
        const mode_t type = archive_entry_filetype(entry);
        const bool folder = type == AE_IFDIR;
        if (!place || archive_entry_hardlink(entry) || archive_entry_symlink(entry) ||
            (type != AE_IFREG && !folder) || (!folder && place->path.isEmpty()))
            refuseEntry(name);

        const QDir root(place->folder == BackupEntryPath::Data ? into.data : into.settings);
        const QString target = place->path.isEmpty() ? root.path() : root.filePath(place->path);
        if (folder) {
            if (!QDir().mkpath(target))
                failWrite(target, QStringLiteral("kansiota ei voi luoda"));
        } else {
            unpackFile(a, target, int(archive_entry_perm(entry)));
        }
    }
    if (rc != ARCHIVE_EOF)
        refuseArchive();
    if (!QFileInfo(QDir(into.data).filePath(QStringLiteral("main.db"))).isFile())
        refuseArchive();
}

} // namespace kvartix
