#include "output/reportprinting.h"

#include "output/reportrenderer.h"
#include "storage/error.h"
#include "ui/modal.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace kvartix {

namespace {

void useNamedPrinter(QPrinter &printer, const QString &printerName)
{
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
}

} // namespace

void previewReport(const PreparedReport &report, const QString &printerName, QWidget *parent,
                   const std::function<void()> &exportPdf)
{
    QPrinter printer(QPrinter::HighResolution);
    useNamedPrinter(printer, printerName);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Esikatselu"));
    // A failure inside the window's paint can't leave through Qt's signal: it is kept and
    // reported once the window is closed.
    QString failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        try {
            printReport(report, *target);
        } catch (const Error &error) {
            failure = error.message();
        }
    });
    if (exportPdf) {
        if (auto *toolBar = dialog.findChild<QToolBar *>()) {
            toolBar->addSeparator();
            QAction *action = toolBar->addAction(QStringLiteral("Tallenna PDF"));
            action->setObjectName(QStringLiteral("exportPdf"));
            action->setToolTip(QStringLiteral("Tallenna PDF-tiedostoksi yrityksen PDF-kansioon"));
            QObject::connect(action, &QAction::triggered, &dialog, [&exportPdf] { exportPdf(); });
        }
    }
    showModal(dialog);
    if (!failure.isEmpty())
        throw Error(failure);
}

bool printReportWithDialog(const PreparedReport &report, const QString &printerName,
                           QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    useNamedPrinter(printer, printerName);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, report.pageCount());
    if (showModal(dialog) != QDialog::Accepted)
        return false;
    // The range the user chose, in the dialog's page numbers from 1; all pages by default.
    const bool range = printer.printRange() == QPrinter::PageRange;
    printReport(report, printer, range ? printer.fromPage() - 1 : 0,
                range ? printer.toPage() - 1 : -1);
    return true;
}

bool choosePrinter(QString &printerName, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    useNamedPrinter(printer, printerName);
    QPrintDialog dialog(&printer, parent);
    if (showModal(dialog) != QDialog::Accepted)
        return false;
    printerName = printer.printerName();
    return true;
}

} // namespace kvartix
