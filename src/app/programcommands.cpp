#include "app/programcommands.h"

#include "app/aboutform.h"
#include "app/tformversion.h"
#include "storage/textfile.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kvartix {

namespace {

/**
 * Whether the desktop has a program for PDF files. Where the desktop's own tool can't be
 * asked, it is taken to have one and the opening itself tells.
 */
bool desktopOpensPdf()
{
#ifdef Q_OS_WIN
    return true; // the shell's "open" fails, and says so, when nothing opens PDF files
#else
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("application/pdf")});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#endif
}

} // namespace

QString programDocumentsFolder(const QString &programFolder)
{
    const QString installed =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(KVARTIX_DOCUMENTS_FROM_BIN)));
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

ProgramCommands::ProgramCommands(const QString &programFolder, QWidget *parent)
    : m_programFolder(programFolder), m_parent(parent)
{
}

ProgramCommands::~ProgramCommands()
{
    delete m_aboutForm.data();
    delete m_formVersion.data();
}

void ProgramCommands::menuOhjeClick()
{
    const QString path = QDir(m_programFolder).filePath(QStringLiteral("ohje.pdf"));
    if (!QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("Ohjetiedosto ei löydy!"));
        return;
    }
    if (!desktopOpensPdf() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showMessage(QStringLiteral("Koneelle ei ole määritetty ohjelmaa, joka avaa PDF-tiedostot."
                                   "\rOhje on tiedostossa:\r") +
                    QDir::toNativeSeparators(path));
}

void ProgramCommands::menuTietoaohjelmastaClick()
{
    aboutForm().FormActivate();
    showModal(aboutForm());
}

void ProgramCommands::menuHistoryClick()
{
    showTextDocument(QStringLiteral("Kvartix - versiohistoria"),
                     QStringLiteral("version_history.txt"));
}

void ProgramCommands::menuEulaClick()
{
    showTextDocument(QStringLiteral("Eula"), QStringLiteral("eula.txt"));
}

void ProgramCommands::showTextDocument(const QString &caption, const QString &fileName)
{
    // Read first: a file that can't be read leaves the viewer as it was, and unshown.
    const QString text = readTextFile(QDir(m_programFolder).filePath(fileName));
    formVersion().setDocument(caption, text);
    showModal(formVersion());
}

TAboutForm &ProgramCommands::aboutForm()
{
    if (!m_aboutForm)
        m_aboutForm = new TAboutForm(m_parent);
    return *m_aboutForm;
}

TformVersion &ProgramCommands::formVersion()
{
    if (!m_formVersion)
        m_formVersion = new TformVersion(m_parent);
    return *m_formVersion;
}

} // namespace kvartix
