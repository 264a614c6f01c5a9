#pragma once

#include "billing/lasku.h"
#include "storage/workspace.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace kvartix {
struct ReportData;
enum class DocumentKind;
class OutputCommands;
} // namespace kvartix

namespace kvartix::test {

class ModalScript;

/** A company record with every printed field filled with a value found nowhere else. */
QHash<QString, QString> sampleCompany();
/** An invoice record of that company, likewise; its barcode is a valid version-4 one. */
QHash<QString, QString> sampleInvoice();
/** The virtual barcode of sampleInvoice(). */
QString sampleViivakoodi();

/** `count` invoice rows as the editor's grid holds them; row r is coded "P-<100+r>". */
GridRows sampleRows(int count);
/** The rows text that printing makes of sampleRows(count). */
QString sampleRowsText(int count);

/** A 3:2 logo, dark blue with a white stroke. */
QImage sampleLogo();

/** Report data of the sample records with short fixed texts and the sample logo. */
ReportData sampleData(DocumentKind kind, const QString &rowsText);

/**
 * A workspace over real database files in a temporary folder: the main database with the
 * sample company (key 1) active, and one period database with the sample invoice current.
 */
class OutputWorkspace
{
public:
    OutputWorkspace();

    Workspace ws;
    QString programFolder;

    /** Inserts a company row (`fields` over sampleCompany()) and makes it the active one. */
    void addCompany(qlonglong yritysId, const QHash<QString, QString> &fields = {});
    /** Makes the company with this key the active one (the current row of `mainFDQuery`). */
    void activate(qlonglong yritysId);
    /** Inserts an invoice (`fields` over sampleInvoice()) and makes it the current one. */
    void addInvoice(const QHash<QString, QString> &fields = {});

    QString companyFolder() const;
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    /** `Tulostus` of a company as stored in the main database. */
    QString storedTulostus(qlonglong yritysId);

private:
    QTemporaryDir m_dir;
    qlonglong m_nextLaskuId = 1;
};

/**
 * The output commands over an OutputWorkspace, without any invoice page: the sample invoice
 * with `rows` rows is the stored invoice shown. Opened files and folders are recorded instead.
 */
class OutputOffice
{
public:
    explicit OutputOffice(int rows = 3);
    ~OutputOffice();

    /** The invoice shown, as stored. */
    Lasku invoice() const;
    /** Stores a column of the invoice shown (`Laskunumero` included) anew. */
    void setInvoiceField(const QString &column, const QString &value);
    /** Rewrites the invoice shown after `change`. */
    void changeInvoice(const std::function<void(Lasku &)> &change);

    OutputWorkspace office;
    Workspace &ws;
    std::unique_ptr<OutputCommands> commands;
    QList<QUrl> opened;
    int printerSaves = 0;
    int companyPicked = -1; ///< what the company pick list answers

    QString pdfPath(const QString &fileName) const;
};

/**
 * Expects the print dialog next: the printer the user picks is the PDF file `path`, and the
 * dialog is confirmed or cancelled.
 */
void expectPrintToFile(ModalScript &script, const QString &path, bool confirmed);

/** Ticks or clears "Englanti" in the print language dialog, through the modal seam. */
void chooseLanguage(OutputOffice &office, bool english);

/** Writes `bytes` to `path` whole; false when it could not. */
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace kvartix::test
