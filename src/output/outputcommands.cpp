#include "output/outputcommands.h"

#include "invoice/invoiceeditor.h"
#include "invoice/rowencoding.h"
#include "output/companylogo.h"
#include "output/documentfiles.h"
#include "output/documentoutput.h"
#include "output/fixedtexts.h"
#include "output/reportprinting.h"
#include "output/tformlaskufolder.h"
#include "output/tformsetup.h"
#include "output/tformtextinput.h"
#include "storage/currentrowguard.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/command.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kvartix {

namespace {

// The editor's header lists and the row of each that holds the document's number.
constexpr int invoiceDataList = 1; // "Lasku numero"
constexpr int deliveryList = 2;    // "Lähete numero"
constexpr int numberRow = 1;

int confirm(const QString &text, const QString &okCaption)
{
    return messageDialog(text, MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                         {okCaption, QStringLiteral("Peruuta")});
}

} // namespace

OutputCommands::OutputCommands(Workspace &workspace, InvoiceEditor &editor, OutputHooks hooks,
                               QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editor(editor), m_hooks(std::move(hooks)),
      m_dialogParent(dialogParent), m_formSetup(std::make_unique<TformSetup>(dialogParent)),
      m_formTextInput(std::make_unique<TformTextInput>(dialogParent)),
      m_formLaskuFolder(std::make_unique<TformLaskuFolder>(dialogParent))
{
}

OutputCommands::~OutputCommands() = default;

PrintLanguage OutputCommands::printLanguage() const
{
    return m_formSetup->printLanguage();
}

void OutputCommands::buttonTulostaLaskuClick()
{
    preview(DocumentKind::Lasku);
}

void OutputCommands::buttonTulostaLaheteClick()
{
    preview(DocumentKind::Lahete);
}

void OutputCommands::menuPreviewLaskuClick()
{
    preview(DocumentKind::Lasku);
}

void OutputCommands::menuPrintLaskuClick()
{
    print(DocumentKind::Lasku);
}

void OutputCommands::laskuToPdfClick()
{
    exportPdf(DocumentKind::Lasku, AfterExport::AskToOpenFolder);
}

void OutputCommands::menuPreviewNoteClick()
{
    preview(DocumentKind::Lahete);
}

void OutputCommands::menuPrintNoteClick()
{
    print(DocumentKind::Lahete);
}

void OutputCommands::laheteToPdfClick()
{
    exportPdf(DocumentKind::Lahete, AfterExport::AskToOpenFolder);
}

PreparedDocument OutputCommands::prepare(DocumentKind kind)
{
    const DocumentRequest request{kind, printLanguage(),
                                  getPrintData(m_editor.gridRows(), m_editor.nextRivi),
                                  m_hooks.programFolder};
    PreparedDocument document = prepareDocument(m_ws, request);
    for (const QString &problem : std::as_const(document.problems))
        showMessage(problem);
    return document;
}

void OutputCommands::setExportFileName(DocumentKind kind)
{
    const int list = kind == DocumentKind::Lasku ? invoiceDataList : deliveryList;
    m_exportFileName = pdfFileName(kind, m_editor.headerValue(list, numberRow));
}

void OutputCommands::preview(DocumentKind kind)
{
    setExportFileName(kind);
    const PreparedDocument document = prepare(kind);
    // The Finnish previews can write the PDF themselves, under the name just set.
    std::function<void()> exporter;
    if (printLanguage() == PrintLanguage::Finnish)
        exporter = [this, &document] { runCommand([&] { writePdf(document); }); };
    previewReport(document.report, m_ws.settings.strPrinter, m_dialogParent, exporter);
}

void OutputCommands::print(DocumentKind kind)
{
    const PreparedDocument document = prepare(kind);
    printReportWithDialog(document.report, m_ws.settings.strPrinter, m_dialogParent);
}

QString OutputCommands::exportPdf(DocumentKind kind, AfterExport after)
{
    setExportFileName(kind);
    const PreparedDocument document = prepare(kind);
    const QString written = writePdf(document);
    // Asked whether or not the user let the old file be replaced.
    if (after == AfterExport::AskToOpenFolder &&
        confirm(QStringLiteral("Valmis!\rAvataanko tulostuskansio?"), QStringLiteral("Avaa")) ==
            mrOk)
        menuOpenFolderClick();
    return written;
}

QString OutputCommands::writePdf(const PreparedDocument &document)
{
    makePdfFolder(m_ws.companyPdfFolder);
    const QString path = pdfFilePath(m_ws.companyPdfFolder, m_exportFileName);
    if (QFileInfo::exists(path) &&
        confirm(QStringLiteral("Tiedosto \"%1\" on jo olemassa.\rKorvataanko se?")
                    .arg(QFileInfo(path).fileName()),
                QStringLiteral("Korvaa")) != mrOk)
        return {};
    writeDocumentPdf(document, path);
    return path;
}

bool OutputCommands::openUrl(const QUrl &url) const
{
    return m_hooks.openUrl ? m_hooks.openUrl(url) : QDesktopServices::openUrl(url);
}

void OutputCommands::menuOpenFolderClick()
{
    TformLaskuFolder &form = *m_formLaskuFolder;
    form.setWindowTitle(QStringLiteral("Tallennetut laskut ja lähetteet kansio"));
    form.labelHelp->setText(QStringLiteral("Valitse lasku tai lähete (*.pdf) oikealta"));
    form.buttonOk->setText(QStringLiteral("Avaa"));
    // Before its first PDF a company has no folder of its own yet: its parent is shown.
    QString folder = m_ws.companyPdfFolder;
    if (!QFileInfo(folder).isDir())
        folder = m_ws.laskuPdfFolder;
    form.showFolder(folder);
    if (showModal(form) != QDialog::Accepted)
        return;
    const QString file = form.selectedFile();
    if (!file.isEmpty()) {
        openUrl(QUrl::fromLocalFile(file));
        return;
    }
    if (confirm(QStringLiteral("Laskun lähetteen valinta puuttuu!\rAvataanko resurssienhallinta?"),
                QStringLiteral("Avaa")) == mrOk)
        openUrl(QUrl::fromLocalFile(form.currentFolder()));
}

void OutputCommands::menuPrinterSetupClick()
{
    QString printer = m_ws.settings.strPrinter;
    if (!choosePrinter(printer, m_dialogParent))
        return;
    m_ws.settings.strPrinter = printer;
    if (m_hooks.savePrinter)
        m_hooks.savePrinter();
}

void OutputCommands::menuLanguageClick()
{
    // However the dialog is closed, its tick is the language from now on.
    showModal(*m_formSetup);
}

void OutputCommands::menuLisääLogoClick()
{
    DataSet &companies = m_ws.mainFDQuery;
    const CurrentRowGuard activeCompany(companies, QStringLiteral("YritysID"));
    const int row = m_hooks.selectYritys ? m_hooks.selectYritys() : -1;
    if (row < 1)
        return;
    QString folder;
    QString nimiA;
    try {
        companies.setRecNo(row);
        folder = m_ws.companyFolder(companies.value(QStringLiteral("YritysID")).toLongLong());
        nimiA = companies.text(QStringLiteral("NimiA"));
    } catch (const Error &) {
        return;
    }

    QFileDialog dialog(m_dialogParent,
                       QStringLiteral("Valitse laskun ja lähetteen logo yritykselle: ") + nimiA);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QDir().mkpath(folder);
    replaceLogo(folder, dialog.selectedFiles().first());
}

void OutputCommands::menuAddTextClick()
{
    if (!askPassword(m_ws.settings.strPassword))
        return;
    TformTextInput &form = *m_formTextInput;
    form.showLanguage(printLanguage());
    const QDir folder(m_ws.activeCompanyFolder());
    const QStringList names = fixedTextFileNames();
    const QList<QPlainTextEdit *> memos = form.memos();
    // Every memo is filled anew, so no text of the company edited before can slip in.
    for (qsizetype i = 0; i < names.size(); ++i)
        memos.at(i)->setPlainText(readFixedText(folder.filePath(names.at(i))));
    if (showModal(form) != QDialog::Accepted)
        return;
    QDir().mkpath(folder.path());
    for (qsizetype i = 0; i < names.size(); ++i)
        writeFixedText(folder.filePath(names.at(i)), memos.at(i)->toPlainText());
}

} // namespace kvartix
