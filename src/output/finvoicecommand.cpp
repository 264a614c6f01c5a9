#include "output/finvoicecommand.h"

#include "billing/creditnote.h"
#include "billing/einvoiceaddress.h"
#include "billing/finvoice.h"
#include "output/documentfiles.h"
#include "output/outputcommands.h"
#include "settings/settingsfiles.h"
#include "storage/error.h"
#include "storage/workspace.h"
#include "ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kvartix {

FinvoiceSeller FinvoiceCommand::seller(const Lasku &lasku) const
{
    const DataSet &company = m_ws.mainFDQuery;
    FinvoiceSeller s;
    s.name = company.text(QStringLiteral("NimiA"));
    s.nameB = company.text(QStringLiteral("NimiB"));
    s.address = company.text(QStringLiteral("Osoite"));
    s.postCode = company.text(QStringLiteral("PostiNRO"));
    s.town = company.text(QStringLiteral("PostiTMP"));
    s.yTunnus = company.text(QStringLiteral("YTunnus"));
    s.bic = company.text(QStringLiteral("BIC"));
    // The invoice keeps the account it was written with, as its barcode does.
    s.iban = lasku.Tilinumero.trimmed().isEmpty() ? company.text(QStringLiteral("Tilinumero"))
                                                  : lasku.Tilinumero;
    s.interestPercent = m_ws.settings.laskuKorko;
    const CompanyEInvoicing own = readCompanyEInvoicing(m_ws, m_ws.activeYritysID());
    s.eInvoice = {own.address, own.operatorCode};
    return s;
}

FinvoiceDraft FinvoiceCommand::draft(const Lasku &lasku) const
{
    FinvoiceDraft d;
    d.options.buyer = EInvoiceAddressStore(m_ws.yritysFDConnection)
                          .load(lasku.AsiakasID)
                          .value_or(EInvoiceAddress());
    d.options.timestamp = QDateTime::currentDateTime();
    d.options.creditedInvoiceNumber = creditedInvoiceNumber(lasku);
    d.seller = seller(lasku);
    d.message = writeFinvoice(lasku, d.seller, d.options);
    return d;
}

void saveFinvoiceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Tiedostoa \"%1\" ei voi kirjoittaa.")
                        .arg(QDir::toNativeSeparators(path)));
}

void FinvoiceCommand::laskuToFinvoiceClick()
{
    const std::optional<Lasku> lasku = m_output.shownLasku();
    if (!lasku)
        return;
    const FinvoiceDraft made = draft(*lasku);
    const FinvoiceMessage &message = made.message;
    if (!message.ok()) {
        messageDialog(QStringLiteral("Laskusta %1 ei voi tehdä Finvoice-verkkolaskua:\r%2")
                          .arg(lasku->Laskunumero, message.refusal),
                      MessageKind::Error, QMessageBox::Ok, {QStringLiteral("OK")});
        return;
    }

    makePdfFolder(m_ws.companyPdfFolder);
    const QString path = pdfFilePath(m_ws.companyPdfFolder, finvoiceFileName(lasku->Laskunumero));
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo::exists(path) &&
        messageDialog(QStringLiteral("Laskun %1 Finvoice-tiedosto \"%2\" on jo olemassa.\r"
                                     "Korvataanko se?")
                          .arg(lasku->Laskunumero, name),
                      MessageKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel,
                      {QStringLiteral("Korvaa"), QStringLiteral("Peruuta")}) != mrOk)
        return;
    saveFinvoiceFile(path, message.bytes);

    QString text = QStringLiteral("Finvoice-tiedosto \"%1\" on tallennettu kansioon \"%2\".")
                       .arg(name, QDir::toNativeSeparators(m_ws.companyPdfFolder));
    if (!message.routed) {
        text += QStringLiteral("\r\rTiedostossa ei ole reititystietoja, koska nämä tiedot "
                               "puuttuvat:");
        if (!made.options.buyer.isComplete())
            text += QStringLiteral("\r- asiakkaan verkkolaskuosoite ja välittäjätunnus");
        if (!made.seller.eInvoice.isComplete())
            text += QStringLiteral("\r- yrityksen oma verkkolaskuosoite ja välittäjätunnus");
        text += QStringLiteral("\rVerkkolaskupalvelu ei voi välittää tiedostoa ilman niitä.");
    }
    messageDialog(text, MessageKind::Information, QMessageBox::Ok, {QStringLiteral("OK")});
}

} // namespace kvartix
