#include "billing/numbers.h"

#include <QRegularExpression>

namespace kvartix {

bool isNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    trimmed.toInt(&ok);
    return ok;
}

double toFloat(const QString &text, bool *ok)
{
    // Blanks around the number are allowed, as the platform's conversion allows them.
    static const QRegularExpression number(
        QStringLiteral("\\A\\s*[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?\\s*\\z"));
    if (!number.match(text).hasMatch()) {
        if (ok)
            *ok = false;
        return 0;
    }
    QString c = text.trimmed();
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    return c.toDouble(ok);
}

bool isFloat(const QString &text)
{
    bool ok = false;
    toFloat(text, &ok);
    return ok;
}

QString formatAmount(double value)
{
    return QString::asprintf("%.2f", value).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace kvartix
