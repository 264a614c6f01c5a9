#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QDate;
class QDateTime;

namespace kvartix {

class Connection;

/** The two folders a backup holds: the data folder and the per-user settings folder. */
struct BackupFolders
{
    QString data;
    QString settings;
};

/** Where an archive entry lands: in which of the two folders, and its path inside it. */
struct BackupEntryPath
{
    enum Folder { Data, Settings };
    Folder folder = Data;
    QString path; ///< relative, steps separated by '/'; empty for the folder itself
};

/**
 * The place of the archive entry `name`, or nothing when the name is refused: an absolute
 * path, an empty, "." or ".." step, a backslash, or a first step other than "data" and
 * "settings". An archive is outside input: nothing in it may reach past the two folders.
 */
std::optional<BackupEntryPath> backupEntryPath(const QString &name);

/** The proposed name of a backup made on `date`: kvartix-varmuuskopio-YYYY-MM-DD.tar.gz. */
QString backupFileName(const QDate &date);

/**
 * Writes both folders into one gzip-compressed tar file, readable by its owner only (it holds
 * the scrambled e-mail password). SQLite databases are copied through SQLite's online backup,
 * through the connection in `open` that has the file open, otherwise through one of their own;
 * their journals are left out. Other files are copied as they are; links are left out. The
 * file is replaced whole or not at all. Throws Error with a Finnish message.
 */
void writeBackup(const QString &archivePath, const BackupFolders &folders,
                 const QList<const Connection *> &open);

/**
 * Unpacks the backup `archivePath` into the folders `into`, which exist. Only plain files and
 * folders inside the two folders are taken; any other entry, an archive that can't be read
 * and one without a main database are refused by an Error with a Finnish message.
 */
void unpackBackup(const QString &archivePath, const BackupFolders &into);

/** The names that `current` is moved aside under at `when`; never names already in use. */
BackupFolders asideFolders(const BackupFolders &current, const QDateTime &when);

/**
 * Replaces the two folders by the backup's. The archive is unpacked beside them first, so a
 * refused or broken archive changes nothing; then `release` runs (it closes the databases),
 * the current folders are renamed to `aside`, never deleted, and the unpacked ones take their
 * places. Throws Error with a Finnish message; the current folders are then as they were.
 */
void restoreBackup(const QString &archivePath, const BackupFolders &current,
                   const BackupFolders &aside, const std::function<void()> &release);

} // namespace kvartix
