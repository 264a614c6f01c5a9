#include "storage/filenames.h"

namespace kvartix {

namespace {
bool isRefusedCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f ||
           QStringView(u"<>:\"/\\|?*").contains(c);
}
} // namespace

QString unsafeFileNameReason(const QString &name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("nimessä ei voi olla kauttaviivaa (/ tai \\)");
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("nimessä ei voi olla ohjausmerkkejä");
        if (isRefusedCharacter(c))
            return QStringLiteral("nimessä ei voi olla merkkejä < > : \" | ? *");
    }
    if (name.contains(QStringLiteral("..")))
        return QStringLiteral("nimessä ei voi olla kahta peräkkäistä pistettä (..)");
    return {};
}

QString safeFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += isRefusedCharacter(c) ? QLatin1Char('_') : c;
    safe.replace(QStringLiteral(".."), QStringLiteral("__"));
    return safe;
}

} // namespace kvartix
