#include "mail/smtpsender.h"

#include "mail/mailaddress.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace kvartix {

namespace {

Q_LOGGING_CATEGORY(lcSmtp, "kvartix.mail.smtp")

struct CurlEasyCleanup
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct CurlListFree
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct CurlMimeFree
{
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
using CurlHandle = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFree>;

// A server that can't be reached must not keep the user waiting for long.
constexpr long connectTimeoutSeconds = 30;

/** Ends the attempt; the text is for the log and must never carry a secret. */
struct SendFailure
{
    QString reason;
    SmtpFailure cause = SmtpFailure::Other;
};

void ensureCurlInitialised()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw SendFailure{QStringLiteral("libcurl: ") +
                          QLatin1String(curl_easy_strerror(initialised))};
}

/** The cause of a failed transfer; `errorText` is libcurl's own account of it. */
SmtpFailure causeOf(CURLcode code, const char *errorText)
{
    const QLatin1String detail(errorText);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return SmtpFailure::ServerNotFound;
    case CURLE_COULDNT_CONNECT:
        return SmtpFailure::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return SmtpFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
        return SmtpFailure::CertificateNotTrusted;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return SmtpFailure::NoSecureConnection;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return SmtpFailure::LoginRefused;
    case CURLE_ABORTED_BY_CALLBACK:
        return SmtpFailure::Cancelled;
    case CURLE_SEND_ERROR:
        // The server's refusals of MAIL FROM and RCPT TO come as send errors.
        if (detail.startsWith(QLatin1String("RCPT failed")))
            return SmtpFailure::RecipientRefused;
        if (detail.startsWith(QLatin1String("MAIL failed")))
            return SmtpFailure::SenderRefused;
        return SmtpFailure::ConnectionLost;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return SmtpFailure::ConnectionLost;
    default:
        return SmtpFailure::Other;
    }
}

void check(CURLcode code, const char *what, const char *errorText = "")
{
    if (code != CURLE_OK)
        throw SendFailure{QLatin1String(what) + QStringLiteral(": ") +
                              QLatin1String(curl_easy_strerror(code)),
                          causeOf(code, errorText)};
}

/** libcurl's progress callback: a non-zero answer stops the transfer. */
int stopWhenCancelled(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

template <typename Value>
void setOption(CURL *curl, CURLoption option, Value value, const char *what)
{
    check(curl_easy_setopt(curl, option, value), what);
}

void append(CurlList &list, const QByteArray &item)
{
    curl_slist *head = curl_slist_append(list.get(), item.constData());
    if (!head)
        throw SendFailure{QStringLiteral("out of memory")};
    (void)list.release(); // the head stays the same once the list has one entry
    list.reset(head);
}

QString requireAddress(const QString &entry, const char *role)
{
    const QString address = envelopeAddress(entry);
    if (address.isEmpty())
        throw SendFailure{QLatin1String(role) + QStringLiteral(" address is not usable: ") +
                              entry.left(80),
                          SmtpFailure::AddressNotUsable};
    return address;
}

QByteArray angleAddress(const QString &address)
{
    return '<' + address.toUtf8() + '>';
}

QByteArray smtpUrl(const SmtpAccount &account)
{
    QUrl url;
    url.setScheme(account.security == SmtpSecurity::ImplicitTls ? QStringLiteral("smtps")
                                                                : QStringLiteral("smtp"));
    url.setHost(account.host.trimmed(), QUrl::StrictMode);
    url.setPort(account.port);
    if (account.port == 0 || url.host().isEmpty() || !url.isValid())
        throw SendFailure{QStringLiteral("server host or port is not usable"),
                          SmtpFailure::ServerNotUsable};
    return url.toEncoded();
}

QByteArray messageIdDomain(const QString &from)
{
    const QByteArray domain = QUrl::toAce(from.section(u'@', -1));
    return domain.isEmpty() ? QByteArrayLiteral("kvartix.invalid") : domain;
}

CurlList headerLines(const SmtpMessage &message, const QString &from, const QStringList &to)
{
    CurlList headers;
    append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    append(headers, "From: " + from.toUtf8());
    append(headers, "To: " + to.join(QStringLiteral(", ")).toUtf8());
    append(headers, "Subject: " + encodedHeaderText(message.subject));
    append(headers, "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
                        messageIdDomain(from) + '>');
    return headers;
}

QByteArray readAttachment(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw SendFailure{QStringLiteral("attachment can't be read: ") + path,
                          SmtpFailure::AttachmentUnreadable};
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SendFailure{QStringLiteral("attachment can't be read: ") + path,
                          SmtpFailure::AttachmentUnreadable};
    return data;
}

const char *attachmentType(const QString &path)
{
    // An e-invoice service that takes mail sorts what it gets by type.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return "application/pdf";
    if (path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        return "application/xml";
    return "application/octet-stream";
}

CurlMime mimeBody(CURL *curl, const SmtpMessage &message)
{
    CurlMime mime(curl_mime_init(curl));
    if (!mime)
        throw SendFailure{QStringLiteral("out of memory")};

    curl_mimepart *text = curl_mime_addpart(mime.get());
    if (!text)
        throw SendFailure{QStringLiteral("out of memory")};
    const QByteArray body = message.body.toUtf8();
    check(curl_mime_data(text, body.constData(), size_t(body.size())), "text part");
    check(curl_mime_type(text, "text/plain; charset=UTF-8"), "text part");
    check(curl_mime_encoder(text, "quoted-printable"), "text part");

    for (const QString &path : message.attachments) {
        // Read whole before connecting, so a missing file fails before anything is sent.
        const QByteArray data = readAttachment(path);
        curl_mimepart *part = curl_mime_addpart(mime.get());
        if (!part)
            throw SendFailure{QStringLiteral("out of memory")};
        check(curl_mime_data(part, data.constData(), size_t(data.size())), "attachment");
        check(curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData()),
              "attachment");
        check(curl_mime_type(part, attachmentType(path)), "attachment");
        check(curl_mime_encoder(part, "base64"), "attachment");
    }
    return mime;
}

QString trustedAuthoritiesFile(const SmtpAccount &account)
{
    if (!account.trustedAuthoritiesFile.isEmpty())
        return account.trustedAuthoritiesFile;
    return qEnvironmentVariable("SSL_CERT_FILE");
}

void send(const SmtpAccount &account, const SmtpMessage &message, const std::atomic<bool> *cancel,
          char *errorBuffer)
{
    ensureCurlInitialised();

    const QString from = requireAddress(message.from, "sender");
    QStringList to;
    for (const QString &entry : message.to)
        to.append(requireAddress(entry, "recipient"));
    QStringList bcc;
    for (const QString &entry : message.bcc)
        bcc.append(requireAddress(entry, "blind-copy"));
    if (to.isEmpty() && bcc.isEmpty())
        throw SendFailure{QStringLiteral("no recipient"), SmtpFailure::AddressNotUsable};

    CurlHandle curl(curl_easy_init());
    if (!curl)
        throw SendFailure{QStringLiteral("libcurl: no handle")};
    CURL *c = curl.get();
    setOption(c, CURLOPT_ERRORBUFFER, errorBuffer, "error buffer");
    setOption(c, CURLOPT_NOSIGNAL, 1L, "no signals");

    const QByteArray url = smtpUrl(account);
    setOption(c, CURLOPT_URL, url.constData(), "server");
    setOption(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps", "protocols");
    setOption(c, CURLOPT_PROXY, "", "proxy");
    setOption(c, CURLOPT_FRESH_CONNECT, 1L, "fresh connection");
    setOption(c, CURLOPT_FORBID_REUSE, 1L, "no reuse");
    const long timeout = qMax(1, account.timeoutSeconds);
    setOption(c, CURLOPT_CONNECTTIMEOUT, qMin(connectTimeoutSeconds, timeout), "timeout");
    setOption(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout, "timeout");
    setOption(c, CURLOPT_LOW_SPEED_LIMIT, 1L, "timeout");
    setOption(c, CURLOPT_LOW_SPEED_TIME, timeout, "timeout");
    if (cancel) {
        setOption(c, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled, "cancel");
        setOption(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(cancel), "cancel");
        setOption(c, CURLOPT_NOPROGRESS, 0L, "cancel");
    }

    // TLS in both modes: STARTTLS is required, never merely tried.
    setOption(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL), "TLS");
    setOption(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2), "TLS version");
    setOption(c, CURLOPT_SSL_VERIFYPEER, 1L, "certificate check");
    setOption(c, CURLOPT_SSL_VERIFYHOST, 2L, "host name check");
    const QByteArray authorities = QFile::encodeName(trustedAuthoritiesFile(account));
    if (!authorities.isEmpty()) {
        setOption(c, CURLOPT_CAINFO, authorities.constData(), "trusted authorities");
        setOption(c, CURLOPT_CAPATH, static_cast<const char *>(nullptr), "trusted authorities");
    } else {
#ifdef Q_OS_WIN
        // OpenSSL on Windows has no bundle of its own: the system's store is the one to trust.
        setOption(c, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA), "trusted authorities");
#endif
    }

    const QByteArray userName = account.userName.toUtf8();
    const QByteArray password = account.password.toUtf8();
    setOption(c, CURLOPT_USERNAME, userName.constData(), "user name");
    setOption(c, CURLOPT_PASSWORD, password.constData(), "password");
    setOption(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN", "log-in");

    const QByteArray mailFrom = angleAddress(from);
    setOption(c, CURLOPT_MAIL_FROM, mailFrom.constData(), "sender");
    CurlList recipients;
    for (const QString &address : to + bcc)
        append(recipients, angleAddress(address));
    setOption(c, CURLOPT_MAIL_RCPT, recipients.get(), "recipients");

    CurlList headers = headerLines(message, from, to);
    setOption(c, CURLOPT_HTTPHEADER, headers.get(), "headers");
    CurlMime mime = mimeBody(c, message);
    setOption(c, CURLOPT_MIMEPOST, mime.get(), "message");

    check(curl_easy_perform(c), "SMTP", errorBuffer);
}

/** `text` with each whole-value occurrence of `value` masked. */
QString maskWholeValue(QString text, const QString &value)
{
    static const QString mask = QStringLiteral("********");
    const auto partOfWord = [&text](qsizetype at) {
        return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
    };
    for (qsizetype from = text.indexOf(value); from >= 0; from = text.indexOf(value, from)) {
        if (partOfWord(from - 1) || partOfWord(from + value.size())) {
            ++from;
            continue;
        }
        text.replace(from, value.size(), mask);
        from += mask.size();
    }
    return text;
}

} // namespace

QString maskPassword(const QString &text, const SmtpAccount &account)
{
    if (account.password.isEmpty())
        return text;
    // As typed, and base64 as AUTH LOGIN and AUTH PLAIN carry it.
    const QByteArray password = account.password.toUtf8();
    const QByteArray user = account.userName.toUtf8();
    const QByteArray forms[] = {
        password,
        password.toBase64(),
        QByteArray('\0' + user + '\0' + password).toBase64(),
        QByteArray(user + '\0' + user + '\0' + password).toBase64(),
    };
    QString masked = text;
    for (const QByteArray &form : forms)
        masked = maskWholeValue(masked, QString::fromUtf8(form));
    return masked;
}

SmtpResult sendSmtpMessage(const SmtpAccount &account, const SmtpMessage &message,
                           const std::atomic<bool> *cancel)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString failure;
    SmtpFailure cause = SmtpFailure::Other;
    try {
        if (cancel && cancel->load())
            throw SendFailure{QStringLiteral("cancelled"), SmtpFailure::Cancelled};
        send(account, message, cancel, errorBuffer);
        return {true, SmtpFailure::None, {}};
    } catch (const SendFailure &f) {
        failure = f.reason;
        cause = f.cause;
        if (errorBuffer[0] != '\0')
            failure += QStringLiteral(" (") + QString::fromUtf8(errorBuffer) + u')';
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    failure = maskPassword(failure, account);
    qCWarning(lcSmtp).noquote() << "Sending through" << account.host << "failed:" << failure;
    return {false, cause, failure};
}

QString smtpFailureText(SmtpFailure cause)
{
    switch (cause) {
    case SmtpFailure::None:
        return {};
    case SmtpFailure::ServerNotFound:
        return QStringLiteral("Palvelinta ei löydy. Tarkista palvelimen nimi.");
    case SmtpFailure::ConnectionRefused:
        return QStringLiteral("Palvelin ei ottanut yhteyttä vastaan. Tarkista portti.");
    case SmtpFailure::TimedOut:
        return QStringLiteral("Palvelin ei vastannut ajoissa.");
    case SmtpFailure::CertificateNotTrusted:
        return QStringLiteral("Palvelimen varmenne ei ole luotettava.");
    case SmtpFailure::NoSecureConnection:
        return QStringLiteral("Salattu yhteys palvelimeen ei onnistunut. Tarkista suojaus ja "
                              "portti.");
    case SmtpFailure::LoginRefused:
        return QStringLiteral("Palvelin ei hyväksynyt kirjautumista. Tarkista käyttäjätunnus ja "
                              "salasana.");
    case SmtpFailure::SenderRefused:
        return QStringLiteral("Palvelin ei hyväksynyt lähettäjän osoitetta.");
    case SmtpFailure::RecipientRefused:
        return QStringLiteral("Palvelin ei hyväksynyt vastaanottajan osoitetta.");
    case SmtpFailure::ConnectionLost:
        return QStringLiteral("Yhteys palvelimeen katkesi.");
    case SmtpFailure::AddressNotUsable:
        return QStringLiteral("Lähettäjän tai vastaanottajan sähköpostiosoite ei kelpaa.");
    case SmtpFailure::ServerNotUsable:
        return QStringLiteral("Palvelimen nimi tai portti ei kelpaa.");
    case SmtpFailure::AttachmentUnreadable:
        return QStringLiteral("Laskun PDF-tiedostoa ei voi lukea.");
    case SmtpFailure::Cancelled:
        return QStringLiteral("Lähetys peruutettiin.");
    case SmtpFailure::Other:
        break;
    }
    return QStringLiteral("Lähetys epäonnistui.");
}

} // namespace kvartix
