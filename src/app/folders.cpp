#include "app/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace kvartix {

SystemFolders SystemFolders::fromSystem()
{
    SystemFolders folders;
    folders.sharedDocuments = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    folders.roaming = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    folders.userDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folders.userDocuments.isEmpty())
        folders.userDocuments = QDir::homePath();
    folders.publicDocuments = folders.sharedDocuments;
    return folders;
}

QString dataFolderIn(const QString &sharedDocuments)
{
    if (sharedDocuments.isEmpty())
        return {};
    return QDir(sharedDocuments).filePath(QStringLiteral("Varnholt Works/Quillbase"));
}

} // namespace kvartix
