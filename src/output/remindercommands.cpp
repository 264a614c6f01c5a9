#include "output/remindercommands.h"

#include "billing/cents.h"
#include "billing/laskustore.h"
#include "output/documentfiles.h"
#include "output/outputcommands.h"
#include "output/reminderdocument.h"
#include "output/reportprinting.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schemaversion.h"
#include "storage/workspace.h"
#include "ui/command.h"
#include "ui/messages.h"

#include <QDir>
#include <QFileInfo>

namespace kvartix {

namespace {

int confirm(const QString &text, const QString &okCaption)
{
    return messageDialog(text, MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                         {okCaption, QStringLiteral("Peruuta")});
}

void inform(const QString &text)
{
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

} // namespace

ReminderCommands::ReminderCommands(Workspace &workspace, OutputCommands &output,
                                   QWidget *dialogParent)
    : m_ws(workspace), m_output(output), m_dialogParent(dialogParent)
{
}

void ReminderCommands::menuMuistutusClick(ReminderOutput output)
{
    // Tells the user when no stored invoice is shown.
    const std::optional<Lasku> shown = m_output.shownLasku();
    if (!shown)
        return;
    remind(m_ws.laskuFDConnection, shown->LaskuID, output);
}

void ReminderCommands::remind(const QString &kausi, qint64 laskuID, ReminderOutput output)
{
    onPeriod(kausi, [&](Connection &period) { remind(period, laskuID, output); });
}

void ReminderCommands::onPeriod(const QString &kausi, const std::function<void(Connection &)> &work)
{
    const QString path = m_ws.periodDatabasePath(kausi);
    if (m_ws.laskuFDConnection.isConnected() && m_ws.laskuFDConnection.path() == path) {
        work(m_ws.laskuFDConnection);
        return;
    }
    Connection period(Locking::Normal);
    openDatabase(period, DatabaseKind::Period, path);
    work(period);
}

std::optional<ReminderDraft> ReminderCommands::draft(Connection &period, qint64 laskuID)
{
    const Lasku lasku = LaskuStore(period).load(laskuID);
    const auto status = static_cast<LaskuStatus>(lasku.Status);
    if (status == LaskuStatus::Paid || status == LaskuStatus::Credited) {
        inform(QStringLiteral("Lasku %1 on %2: siitä ei tehdä maksumuistutusta.")
                   .arg(lasku.Laskunumero, status == LaskuStatus::Paid
                                               ? QStringLiteral("maksettu")
                                               : QStringLiteral("hyvitetty")));
        return std::nullopt;
    }
    const std::optional<qint64> total = parseCents(lasku.Verollinen);
    if (!total)
        throw Error(QStringLiteral("Laskun %1 summa \"%2\" ei ole rahamäärä.")
                        .arg(lasku.Laskunumero, lasku.Verollinen));
    const InvoiceBalance balance{lasku, *total, PaymentStore(period).paid(laskuID)};
    ReminderDraft made{lasku, makeReminder(balance, companyReminderTerms(m_ws), today()), {}};
    made.document =
        prepareReminder(m_ws, lasku, made.reminder,
                        DocumentRequest{DocumentKind::Lasku, m_ws.settings.printLanguage,
                                        m_output.programFolder()});
    for (const QString &problem : std::as_const(made.document.problems))
        showMessage(problem);
    return made;
}

QString ReminderCommands::writePdf(const ReminderDraft &draft)
{
    makePdfFolder(m_ws.companyPdfFolder);
    const QString path =
        pdfFilePath(m_ws.companyPdfFolder, reminderPdfFileName(draft.lasku.Laskunumero));
    if (QFileInfo::exists(path) &&
        confirm(QStringLiteral("Laskun %1 maksumuistutuksen PDF-tiedosto \"%2\" on jo "
                               "olemassa.\rKorvataanko se?")
                    .arg(draft.lasku.Laskunumero, QFileInfo(path).fileName()),
                QStringLiteral("Korvaa")) != mrOk)
        return {};
    writeDocumentPdf(draft.document, path);
    return path;
}

void ReminderCommands::remind(Connection &period, qint64 laskuID, ReminderOutput output)
{
    const std::optional<ReminderDraft> made = draft(period, laskuID);
    if (!made)
        return;
    const auto record = [&] { recordReminder(period, laskuID, made->reminder); };
    switch (output) {
    case ReminderOutput::Preview: {
        const auto exporter = [&] {
            runCommand([&] {
                const QString written = writePdf(*made);
                if (written.isEmpty())
                    return;
                record();
                inform(QStringLiteral("PDF-tiedosto tallennettu:\r") +
                       QDir::toNativeSeparators(written));
            });
        };
        previewReport(made->document.report, m_ws.settings.strPrinter, m_dialogParent, exporter);
        break;
    }
    case ReminderOutput::Print:
        if (printReportWithDialog(made->document.report, m_ws.settings.strPrinter, m_dialogParent))
            record();
        break;
    case ReminderOutput::Pdf:
        if (!writePdf(*made).isEmpty())
            record();
        if (confirm(QStringLiteral("Valmis!\rAvataanko tulostuskansio?"), QStringLiteral("Avaa")) ==
            mrOk)
            m_output.menuOpenFolderClick();
        break;
    }
}

} // namespace kvartix
