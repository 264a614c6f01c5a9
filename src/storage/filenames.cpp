#include "storage/filenames.h"

#include <QStringList>

namespace kvartix {

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isRefusedCharacter(QChar c)
{
    return isControl(c) || QStringView(u"<>:\"/\\|?*").contains(c);
}

/** Windows drops a final dot or blank from a name, so "2024." and "2024" would be one file. */
bool isDroppedAtEnd(QChar c)
{
    return c == u'.' || c == u' ';
}

/**
 * The device names that Windows reserves in every folder, whatever their letter case and
 * extension ("con", "NUL.db", "com1.txt"): such a file can't be made there.
 */
bool isReservedDeviceName(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    QStringView base = QStringView(name).first(dot < 0 ? name.size() : dot);
    while (!base.isEmpty() && isDroppedAtEnd(base.back()))
        base.chop(1);
    static const QStringList reserved = [] {
        QStringList names{QStringLiteral("CON"),    QStringLiteral("PRN"),
                          QStringLiteral("AUX"),    QStringLiteral("NUL"),
                          QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (const QChar digit : QStringView(u"0123456789\u00B9\u00B2\u00B3"))
            names << QStringLiteral("COM") + digit << QStringLiteral("LPT") + digit;
        return names;
    }();
    return reserved.contains(base.toString(), Qt::CaseInsensitive);
}

/** The names of the company folder's own files that a database name must not take. */
bool isCompanyFileName(const QString &name)
{
    // Choosing a logo replaces every "LaskuLogo.*" of the folder.
    const QString logo = QStringLiteral("LaskuLogo");
    return name.compare(logo, Qt::CaseInsensitive) == 0 ||
           name.startsWith(logo + QLatin1Char('.'), Qt::CaseInsensitive);
}

} // namespace

QString controlCharacterReason(const QString &text)
{
    for (const QChar c : text) {
        if (isControl(c) || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("nimessä ei voi olla ohjausmerkkejä");
    }
    return {};
}

QString unsafeFileNameReason(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("nimi ei voi olla tyhjä");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("nimessä ei voi olla kauttaviivaa (/ tai \\)");
        if (isControl(c))
            return QStringLiteral("nimessä ei voi olla ohjausmerkkejä");
        if (isRefusedCharacter(c))
            return QStringLiteral("nimessä ei voi olla merkkejä < > : \" | ? *");
    }
    if (name.contains(QStringLiteral("..")))
        return QStringLiteral("nimessä ei voi olla kahta peräkkäistä pistettä (..)");
    if (isDroppedAtEnd(name.back()))
        return QStringLiteral("nimi ei voi päättyä pisteeseen tai välilyöntiin");
    if (isReservedDeviceName(name))
        return QStringLiteral("nimi %1 on varattu Windowsissa laitteen nimeksi")
            .arg(name.section(u'.', 0, 0).trimmed());
    return {};
}

QString unsafeDatabaseNameReason(const QString &name)
{
    const QString unsafe = unsafeFileNameReason(name);
    if (!unsafe.isEmpty())
        return unsafe;
    if (isCompanyFileName(name))
        return QStringLiteral("nimi on varattu yrityksen logolle");
    return {};
}

bool isSameFileName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString safeFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size() + 1);
    for (const QChar c : name)
        safe += isRefusedCharacter(c) ? QLatin1Char('_') : c;
    safe.replace(QStringLiteral(".."), QStringLiteral("__"));
    // Never empty, ".", or a name that Windows would shorten or take for a device.
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    if (isDroppedAtEnd(safe.back()))
        safe.back() = QLatin1Char('_');
    if (isReservedDeviceName(safe)) {
        const qsizetype dot = safe.indexOf(u'.');
        safe.insert(dot < 0 ? safe.size() : dot, QLatin1Char('_'));
    }
    return safe;
}

} // namespace kvartix
