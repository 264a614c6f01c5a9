#include "output/companylogo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kvartix {

namespace {
const QString logoStem = QStringLiteral("LaskuLogo");

bool isLogoFileName(const QString &name)
{
    // As the Windows pattern "LaskuLogo.*" does, a name without an extension matches too.
    return name.compare(logoStem, Qt::CaseInsensitive) == 0 ||
           name.startsWith(logoStem + QLatin1Char('.'), Qt::CaseInsensitive);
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

bool replaceLogo(const QString &companyFolder, const QString &picked)
{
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
