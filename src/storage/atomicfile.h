#pragma once

#include <QByteArray>
#include <QString>

namespace kvartix {

/** Who may read a file that replaceFile() writes. */
enum class FileAccess {
    Kept,      ///< as the old file allowed; a new file as the system's defaults allow
    OwnerOnly, ///< its owner only, whatever the old file allowed
};

/**
 * Replaces the file at `path` whole with `bytes`: they are written to a new file in the same
 * folder, every write checked, forced to the disk and only then renamed over the old file. So
 * a full disk, a size limit or a crash leaves the old file exactly as it was, and a link at
 * `path` is replaced by the file rather than written through. Returns an empty text on
 * success, else a short Finnish reason ("levy on täynnä") that names no file; the caller
 * names it.
 */
[[nodiscard]] QString replaceFile(const QString &path, const QByteArray &bytes,
                                  FileAccess access = FileAccess::Kept);

/**
 * Forces the folder that holds `path` to the disk: a rename in it is kept only once the folder
 * is, so that a crash then finds either the old entry or the new one.
 */
void syncFolder(const QString &path);

/** A short Finnish reason for a failing file operation's `errno`. */
QString fileErrorReason(int error);

/**
 * Lets a write beyond the file-size limit (`ulimit -f`) fail with an error that the program
 * reports, instead of the signal that would end the program. Called first thing in main().
 */
void reportFileSizeLimitAsError();

} // namespace kvartix
