#pragma once

#include "output/printlanguage.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace kvartix {

class InvoiceEditor;
class TformLaskuFolder;
class TformSetup;
class TformTextInput;
class Workspace;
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
 * The commands of printed output: preview, print and PDF of the invoice and the delivery
 * note shown in the editor, the list of saved PDF files, the printer, the print language, the
 * fixed texts and the logo. Errors are thrown for the command dispatcher to show.
 */
class OutputCommands : public QObject
{
    Q_OBJECT

public:
    OutputCommands(Workspace &workspace, InvoiceEditor &editor, OutputHooks hooks,
                   QWidget *dialogParent = nullptr, QObject *parent = nullptr);
    ~OutputCommands() override;

    /** The print language: Finnish at every start, as "Tulostuksen kieli" leaves it. */
    PrintLanguage printLanguage() const;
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

    enum class AfterExport {
        AskToOpenFolder, ///< "Valmis!\rAvataanko tulostuskansio?"
        Nothing,         ///< the e-mail command goes on with the file
    };
    /**
     * Prepares the document and writes its PDF into the company PDF folder, asking before it
     * replaces a file. The path written; empty when the user kept the old file.
     */
    QString exportPdf(DocumentKind kind, AfterExport after);

    TformSetup &formSetup() const { return *m_formSetup; }
    TformTextInput &formTextInput() const { return *m_formTextInput; }
    TformLaskuFolder &formLaskuFolder() const { return *m_formLaskuFolder; }

private:
    PreparedDocument prepare(DocumentKind kind);
    void preview(DocumentKind kind);
    void print(DocumentKind kind);
    /** The PDF file name of the document shown in the editor, set for the export. */
    void setExportFileName(DocumentKind kind);
    QString writePdf(const PreparedDocument &document);
    bool openUrl(const QUrl &url) const;

    Workspace &m_ws;
    InvoiceEditor &m_editor;
    OutputHooks m_hooks;
    QWidget *m_dialogParent;
    QString m_exportFileName;
    std::unique_ptr<TformSetup> m_formSetup;
    std::unique_ptr<TformTextInput> m_formTextInput;
    std::unique_ptr<TformLaskuFolder> m_formLaskuFolder;
};

} // namespace kvartix
