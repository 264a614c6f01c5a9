#pragma once

#include <QString>
#include <QStringList>

namespace kvartix {

/** The entries of an address text that may list several addresses separated by commas. */
QStringList splitAddressList(const QString &text);

/**
 * The bare address of one entry: "Name <a@b.fi>" gives "a@b.fi". Empty when the result can't
 * be handed to an SMTP server as it stands: no "@", or a blank, a control character, a
 * comma or an angle bracket in it (which could end the command it is written into).
 */
QString envelopeAddress(const QString &entry);

/**
 * A header value made safe: line breaks and other control characters become blanks, and a
 * text with characters beyond ASCII is written as RFC 2047 encoded words in UTF-8.
 */
QByteArray encodedHeaderText(const QString &text);

} // namespace kvartix
