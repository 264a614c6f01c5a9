#include "output/outputcommands.h"

#include "billing/laskustore.h"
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

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace kvartix {

namespace {

/** The number that names a document's file: the invoice's or the delivery note's. */
QString documentNumber(const Lasku &lasku, DocumentKind kind)
{
    return kind == DocumentKind::Lasku ? lasku.Laskunumero : lasku.LäheteNRO;
}

int confirm(const QString &text, const QString &okCaption)
{
    return messageDialog(text, MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                         {okCaption, QStringLiteral("Peruuta")});
}

/** The first of `folders` that exists; the home folder when none does. */
QString firstExistingFolder(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

} // namespace

OutputCommands::OutputCommands(Workspace &workspace, OutputHooks hooks, QWidget *dialogParent,
                               QObject *parent)
    : QObject(parent), m_ws(workspace), m_hooks(std::move(hooks)), m_dialogParent(dialogParent),
      m_formSetup([dialogParent] { return std::make_unique<TformSetup>(dialogParent); }),
      m_formTextInput([dialogParent] { return std::make_unique<TformTextInput>(dialogParent); }),
      m_formLaskuFolder([dialogParent] { return std::make_unique<TformLaskuFolder>(dialogParent); })
{
}

OutputCommands::~OutputCommands() = default;

std::optional<Lasku> OutputCommands::shownLasku() const
{
    if (m_ws.loadedLaskuID == 0) {
        messageDialog(QStringLiteral("Tulostettavaa laskua ei ole: tallenna lasku tai valitse "
                                     "tallennettu lasku ensin."),
                      MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
        return std::nullopt;
    }
    return LaskuStore(m_ws.laskuFDConnection).load(m_ws.loadedLaskuID);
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
    exportPdf(DocumentKind::Lasku);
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
    exportPdf(DocumentKind::Lahete);
}

PreparedDocument OutputCommands::prepare(const Lasku &lasku, DocumentKind kind)
{
    const DocumentRequest request{kind, m_ws.settings.printLanguage, m_hooks.programFolder};
    PreparedDocument document = prepareDocument(m_ws, lasku, request);
    for (const QString &problem : std::as_const(document.problems))
        showMessage(problem);
    return document;
}

void OutputCommands::setExportFileName(const Lasku &lasku, DocumentKind kind)
{
    m_exportFileName = pdfFileName(kind, documentNumber(lasku, kind));
}

void OutputCommands::preview(DocumentKind kind)
{
    const std::optional<Lasku> lasku = shownLasku();
    if (!lasku)
        return;
    setExportFileName(*lasku, kind);
    const PreparedDocument document = prepare(*lasku, kind);
    // The Finnish previews can write the PDF themselves, under the name just set.
    std::function<void()> exporter;
    if (m_ws.settings.printLanguage == PrintLanguage::Finnish)
        exporter = [this, &document, &lasku, kind] {
            runCommand([&] {
                // The window gives no sign of its own: the user is told where the file went.
                const QString written = writePdf(document, *lasku, kind);
                if (!written.isEmpty())
                    messageDialog(QStringLiteral("PDF-tiedosto tallennettu:\r") +
                                      QDir::toNativeSeparators(written),
                                  MessageKind::Information, QMessageBox::Ok,
                                  {QStringLiteral("OK")});
            });
        };
    previewReport(document.report, m_ws.settings.strPrinter, m_dialogParent, exporter);
}

void OutputCommands::print(DocumentKind kind)
{
    const std::optional<Lasku> lasku = shownLasku();
    if (!lasku)
        return;
    const PreparedDocument document = prepare(*lasku, kind);
    printReportWithDialog(document.report, m_ws.settings.strPrinter, m_dialogParent);
}

void OutputCommands::exportPdf(DocumentKind kind)
{
    const std::optional<Lasku> lasku = shownLasku();
    if (!lasku)
        return;
    setExportFileName(*lasku, kind);
    writePdf(prepare(*lasku, kind), *lasku, kind);
    // Asked whether or not the user let the old file be replaced.
    if (confirm(QStringLiteral("Valmis!\rAvataanko tulostuskansio?"), QStringLiteral("Avaa")) ==
        mrOk)
        menuOpenFolderClick();
}

QString OutputCommands::exportPdfForMail(const Lasku &lasku, const QString &spareFolder)
{
    setExportFileName(lasku, DocumentKind::Lasku);
    const PreparedDocument document = prepare(lasku, DocumentKind::Lasku);
    const QString written = writePdf(document, lasku, DocumentKind::Lasku);
    if (!written.isEmpty())
        return written;
    const QString spare = pdfFilePath(spareFolder, m_exportFileName);
    writeDocumentPdf(document, spare);
    return spare;
}

QString OutputCommands::writePdf(const PreparedDocument &document, const Lasku &lasku,
                                 DocumentKind kind)
{
    makePdfFolder(m_ws.companyPdfFolder);
    const QString path = pdfFilePath(m_ws.companyPdfFolder, m_exportFileName);
    // One folder serves every period, and an invoice and a delivery note may share a number:
    // the question says which document would replace the file.
    const QString kindText =
        kind == DocumentKind::Lasku ? QStringLiteral("Laskun") : QStringLiteral("Lähetteen");
    if (QFileInfo::exists(path) &&
        confirm(QStringLiteral("%1 %2 PDF-tiedosto \"%3\" on jo olemassa.\rKorvataanko se?")
                    .arg(kindText, documentNumber(lasku, kind), QFileInfo(path).fileName()),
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
    form.showFolder(firstExistingFolder({m_ws.companyPdfFolder, m_ws.laskuPdfFolder}));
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
    m_formSetup->cbEnglish->setChecked(m_ws.settings.printLanguage == PrintLanguage::English);
    showModal(*m_formSetup);
    m_ws.settings.printLanguage = m_formSetup->printLanguage();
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
    dialog.setDirectory(
        firstExistingFolder({QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}));
    dialog.setNameFilters({QStringLiteral("Kuvat (*.jpg *.jpeg *.png *.bmp *.gif)"),
                           QStringLiteral("Kaikki tiedostot (*)")});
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
    form.showLanguage(m_ws.settings.printLanguage);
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
