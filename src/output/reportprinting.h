#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kvartix {

struct PreparedReport;

/**
 * Shows the report in the preview window (through the modal seam); its print button starts at
 * the printer `printerName`. With `exportPdf` the window's tool bar has a button that runs it.
 */
void previewReport(const PreparedReport &report, const QString &printerName, QWidget *parent,
                   const std::function<void()> &exportPdf = {});

/**
 * Shows the print dialog for the printer `printerName` (the system's default when empty) and
 * prints the report on the printer the user confirms, the pages the user chose. false when the
 * user cancelled.
 */
bool printReportWithDialog(const PreparedReport &report, const QString &printerName,
                           QWidget *parent);

/**
 * The print dialog alone, starting at `printerName`: on confirmation `printerName` takes the
 * printer chosen. false when the user cancelled.
 */
bool choosePrinter(QString &printerName, QWidget *parent);

} // namespace kvartix
