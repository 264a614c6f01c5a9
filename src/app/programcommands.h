#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace kvartix {

class TAboutForm;
class TformVersion;

/**
 * The folder of the program's documents (the manual, the version history, the licence, a
 * default logo) for a program in `programFolder`: `<prefix>/share/kvartix` when the program
 * runs installed in `<prefix>/bin`, otherwise its own folder, as in the build tree.
 */
QString programDocumentsFolder(const QString &programFolder);

/**
 * The commands of the menu "Ohjelma": the manual, the about box, the version history and the
 * licence, all read from the program's own folder. Errors are thrown as kvartix::Error for
 * the caller's runCommand().
 */
class ProgramCommands
{
public:
    ProgramCommands(const QString &programFolder, QWidget *parent);
    ~ProgramCommands();
    ProgramCommands(const ProgramCommands &) = delete;
    ProgramCommands &operator=(const ProgramCommands &) = delete;

    /**
     * "Ohje": opens ohje.pdf in the desktop's PDF viewer; says so when the file is missing, or
     * when the desktop has no program for PDF files, and then where the file is.
     */
    void menuOhjeClick();
    /** "Versio": the about box. */
    void menuTietoaohjelmastaClick();
    /** "Versiohistoria": version_history.txt in the text viewer. */
    void menuHistoryClick();
    /** "Eula": eula.txt in the text viewer. */
    void menuEulaClick();

private:
    void showTextDocument(const QString &caption, const QString &fileName);
    // Made at first use, so that the start does not wait for them.
    TAboutForm &aboutForm();
    TformVersion &formVersion();

    QString m_programFolder;
    QPointer<QWidget> m_parent;
    // Guarded: the parent window may delete the dialogs before us.
    QPointer<TAboutForm> m_aboutForm;
    QPointer<TformVersion> m_formVersion;
};

} // namespace kvartix
