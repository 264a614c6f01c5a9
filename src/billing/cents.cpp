#include "billing/cents.h"

#include <QRegularExpression>

namespace kvartix {

std::optional<qint64> parseCents(const QString &text, QChar decimalPoint)
{
    static const QRegularExpression comma(
        QStringLiteral("\\A([+-]?)([0-9]{1,15})(?:,([0-9]+))?\\z"));
    static const QRegularExpression dot(
        QStringLiteral("\\A([+-]?)([0-9]{1,15})(?:\\.([0-9]+))?\\z"));
    const QRegularExpressionMatch match =
        (decimalPoint == u'.' ? dot : comma).match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString fraction = match.captured(3);
    // A fraction of a cent can't be paid or owed: only zeros may follow the cents.
    for (qsizetype i = 2; i < fraction.size(); ++i)
        if (fraction.at(i) != u'0')
            return std::nullopt;
    const qint64 cents =
        match.captured(2).toLongLong() * 100 + fraction.left(2).leftJustified(2, u'0').toLongLong();
    return match.captured(1) == u"-" ? -cents : cents;
}

QString formatCents(qint64 cents)
{
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QString text = QString::number(magnitude / 100) + u',' +
                   QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    if (cents < 0)
        text.prepend(u'-');
    return text;
}

} // namespace kvartix
