#pragma once

#include "output/printlanguage.h"
#include "ui/onfirstuse.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kvartix {

class TformLaskuFolder;
class TformSetup;
class TformTextInput;
class Workspace;
struct Lasku;
struct PreparedDocument;

/** What the output commands need from the rest of the program. */
struct OutputHooks
{
    /** The company pick list: the chosen row of `mainFDQuery`, or −1. */
    std::function<int()> selectYritys;
    /** Writes `strPrinter` to the shared settings file. */
    std::function<void()> savePrinter;
    /** The desktop's "open" for a file or folder; QDesktopServices::openUrl when empty. */
    std::function<bool(const QUrl &)> openUrl;
    /** The program's folder, where the default logo "LaskuLogo.jpg" may lie. */
    QString programFolder;
};

/**
 * The commands of printed output: preview, print and PDF of the stored invoice that the
 * invoice page shows and of its delivery note, the list of saved PDF files, the printer, the
 * print language, the fixed texts and the logo. Every document is made from the stored
 * invoice, never from the page. Errors are thrown for the command dispatcher to show.
 */
class OutputCommands : public QObject
{
    Q_OBJECT

public:
    OutputCommands(Workspace &workspace, OutputHooks hooks, QWidget *dialogParent = nullptr,
                   QObject *parent = nullptr);
    ~OutputCommands() override;

    /**
     * The stored invoice that the invoice page shows (Workspace::loadedLaskuID), read from the
     * period database; none, after telling the user, when no stored invoice is shown.
     */
    std::optional<Lasku> shownLasku() const;
    /** The program's folder, where the default logo "LaskuLogo.jpg" may lie. */
    QString programFolder() const { return m_hooks.programFolder; }
    /** The PDF file name that the last preview or PDF command set; empty before the first. */
    QString exportFileName() const { return m_exportFileName; }

    void buttonTulostaLaskuClick();
    void buttonTulostaLaheteClick();
    void menuPreviewLaskuClick();
    void menuPrintLaskuClick();
    void laskuToPdfClick();
    void menuPreviewNoteClick();
    void menuPrintNoteClick();
    void laheteToPdfClick();
    void menuOpenFolderClick();
    void menuPrinterSetupClick();
    void menuLanguageClick();
    void menuLisääLogoClick();
    void menuAddTextClick();

    /**
     * The invoice's PDF for its e-mail: written into the company PDF folder, asking before it
     * replaces a file; when the user keeps the old file, the document is written into
     * `spareFolder` instead. The path of the file just written: a mail never carries another
     * invoice's PDF.
     */
    QString exportPdfForMail(const Lasku &lasku, const QString &spareFolder);

    TformSetup &formSetup() const { return *m_formSetup; }
    TformTextInput &formTextInput() const { return *m_formTextInput; }
    TformLaskuFolder &formLaskuFolder() const { return *m_formLaskuFolder; }

private:
    PreparedDocument prepare(const Lasku &lasku, DocumentKind kind);
    void preview(DocumentKind kind);
    void print(DocumentKind kind);
    /** Writes the document's PDF into the company PDF folder; "Valmis!" and the folder after. */
    void exportPdf(DocumentKind kind);
    /** The PDF file name of a document of `lasku`, set for the export. */
    void setExportFileName(const Lasku &lasku, DocumentKind kind);
    /**
     * Writes the PDF under the export file name into the company PDF folder, asking before
     * it replaces a file of `lasku`'s; the path written, empty when the user kept the old one.
     */
    QString writePdf(const PreparedDocument &document, const Lasku &lasku, DocumentKind kind);
    bool openUrl(const QUrl &url) const;

    Workspace &m_ws;
    OutputHooks m_hooks;
    QWidget *m_dialogParent;
    QString m_exportFileName;
    OnFirstUse<TformSetup> m_formSetup;
    OnFirstUse<TformTextInput> m_formTextInput;
    OnFirstUse<TformLaskuFolder> m_formLaskuFolder;
};

} // namespace kvartix
