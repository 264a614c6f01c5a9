#pragma once

#include <QString>

namespace kvartix {

/**
 * The system folders the program builds its own folders in. An empty text means that the
 * system could not give that folder.
 */
struct SystemFolders
{
    /** Shared by all users: holds the data folder. */
    QString sharedDocuments;
    /** The user's own settings folder: holds the per-user folder with the password file. */
    QString roaming;
    /** The user's own documents: holds the PDF base folder. */
    QString userDocuments;
    /** Where PDF output goes when the user's documents can't be had. */
    QString publicDocuments;

    static SystemFolders fromSystem();
};

/** The program's data folder in the shared folder (no trailing separator); empty without one. */
QString dataFolderIn(const QString &sharedDocuments);

} // namespace kvartix
