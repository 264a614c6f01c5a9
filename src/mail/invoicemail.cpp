#include "mail/invoicemail.h"

#include "billing/lasku.h"
#include "billing/paymentformat.h"
#include "mail/mailaddress.h"
#include "mail/tmapimailer.h"
#include "storage/dataset.h"
#include "storage/workspace.h"

namespace kvartix {

QString smtpSentMessage()
{
    return QStringLiteral("Viesti lähetetty!");
}

QString smtpFailedMessage(SmtpFailure cause)
{
    // The program writes line breaks of its messages as "\r".
    return QStringLiteral("Virheellinen sähköpostiasetus!\r") + smtpFailureText(cause);
}

QStringList InvoiceMailDelivery::attachments() const
{
    QStringList files{pdfPath};
    if (!finvoicePath.isEmpty())
        files << finvoicePath;
    return files;
}

InvoiceMailValues invoiceMailValues(const DataSet &company, const Lasku &lasku)
{
    InvoiceMailValues values;
    values.senderAddress = company.text(QStringLiteral("Sähköposti"));
    values.recipientAddress = lasku.LaskuSähköposti;
    values.laskuPvm = lasku.LaskuPVM;
    values.laskunumero = lasku.Laskunumero;
    values.maksuehto = lasku.Maksuehto;
    values.erapaiva = lasku.Eräpäivä;
    values.verollinen = lasku.Verollinen;
    values.viitenumero = formatReference(lasku.Viitenumero);
    values.viivakoodi = lasku.Viivakoodi;
    values.pankki = company.text(QStringLiteral("Pankki"));
    values.tilinumero = formatIban(company.text(QStringLiteral("Tilinumero")));
    values.nimiA = company.text(QStringLiteral("NimiA"));
    values.osoite = company.text(QStringLiteral("Osoite"));
    values.postiNro = company.text(QStringLiteral("PostiNRO"));
    values.postiTmp = company.text(QStringLiteral("PostiTMP"));
    values.puhelin = company.text(QStringLiteral("Puhelin"));
    values.rows = lasku.printRows();
    values.vatRates = lasku.amounts().vatRates;
    values.nextRivi = lasku.nextRivi();
    return values;
}

SmtpAccount smtpAccount(const Settings &settings)
{
    SmtpAccount account;
    account.host = settings.emailHost;
    account.port = settings.emailPort;
    account.security =
        settings.mailSecurity == 1 ? SmtpSecurity::ImplicitTls : SmtpSecurity::StartTls;
    account.userName = settings.emailAddress;
    account.password = settings.emailPassword;
    return account;
}

namespace {

QString bodyText(const QStringList &lines)
{
    QString body;
    for (const QString &line : lines)
        body += line + QStringLiteral("\r\n");
    return body;
}

} // namespace

SmtpResult sendInvoiceBySmtp(const SmtpAccount &account, const InvoiceMailDelivery &delivery,
                             const std::atomic<bool> *cancel)
{
    SmtpMessage message;
    message.from = delivery.senderAddress;
    message.to = splitAddressList(delivery.recipientText);
    message.bcc = splitAddressList(delivery.bccText);
    message.subject = delivery.subjectWord + u' ' + delivery.laskunumero;
    message.body = bodyText(delivery.bodyLines);
    message.attachments = delivery.attachments();
    return sendSmtpMessage(account, message, cancel);
}

void sendInvoiceToMailProgram(const InvoiceMailDelivery &delivery, quintptr windowHandle)
{
    const std::shared_ptr<IMailer> mailer = TMapiMailer::New(windowHandle, true);
    mailer->From(delivery.senderAddress, delivery.senderAddress)
        .Subject(delivery.subjectWord + u' ' + delivery.laskunumero + QStringLiteral(".pdf"))
        .Message(delivery.bodyLines);
    for (const QString &file : delivery.attachments())
        mailer->Attachment(file);
    for (const QString &address : splitAddressList(delivery.recipientText))
        mailer->ToRecipient(address);
    for (const QString &address : splitAddressList(delivery.bccText))
        mailer->BccRecipient(address);
    mailer->Send();
}

} // namespace kvartix
