#include "mail/mailprogram.h"

#include "mail/mapiresult.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace kvartix {

namespace {

// The exit codes that xdg-email documents.
enum XdgExit {
    XdgSuccess = 0,
    XdgSyntaxError = 1,
    XdgFileMissing = 2,
    XdgNoMethod = 3, // no mail program, or no tool to start one
    XdgActionFailed = 4,
    XdgNoReadPermission = 5,
};

MapiResult resultForExitCode(int exitCode)
{
    switch (exitCode) {
    case XdgSuccess:
        return MapiResult::Success;
    case XdgSyntaxError:
        return MapiResult::InvalidMessage;
    case XdgFileMissing:
        return MapiResult::AttachmentNotFound;
    case XdgNoReadPermission:
        return MapiResult::AttachmentOpenFailure;
    case XdgNoMethod:
    case XdgActionFailed:
    default:
        return MapiResult::Failure;
    }
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

/**
 * xdg-email reads a leading hyphen anywhere on its command line as an option ("--help" ends it
 * at once), and an address is one line of text.
 */
bool isUnsafeAddress(const QString &address)
{
    return address.startsWith(u'-') || std::any_of(address.cbegin(), address.cend(), isControl);
}

int checkAttachments(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (!file.isFile())
            return int(MapiResult::AttachmentNotFound);
        if (!file.isReadable())
            return int(MapiResult::AttachmentOpenFailure);
    }
    return int(MapiResult::Success);
}

/** Appends `option` and each address; returns false on an address that can't be handed over. */
bool appendAddresses(QStringList &arguments, const QString &option, const QStringList &addresses)
{
    for (const QString &entry : addresses) {
        const QString address = entry.trimmed();
        if (address.isEmpty())
            continue; // xdg-email refuses an empty value
        if (isUnsafeAddress(address))
            return false;
        arguments << option << address;
    }
    return true;
}

} // namespace

int handOverToMailProgram(const MailProgramMessage &message, quintptr /*parentWindow*/,
                          bool /*showMailClient*/)
{
    // Checked before anything starts, so a missing file never opens a compose window.
    if (const int attachments = checkAttachments(message.attachments);
        attachments != int(MapiResult::Success))
        return attachments;

    QStringList arguments{QStringLiteral("--utf8")};
    if (!appendAddresses(arguments, QStringLiteral("--to"), message.to) ||
        !appendAddresses(arguments, QStringLiteral("--cc"), message.cc) ||
        !appendAddresses(arguments, QStringLiteral("--bcc"), message.bcc))
        return int(MapiResult::InvalidRecips);
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.text.isEmpty())
        arguments << QStringLiteral("--body") << message.text;
    for (const QString &path : message.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();

    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return int(MapiResult::Failure);

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
        return int(MapiResult::Failure);
    process.waitForFinished(-1);
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return int(MapiResult::Failure);
    return int(resultForExitCode(process.exitCode()));
}

} // namespace kvartix
