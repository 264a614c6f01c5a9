#include "storage/localeorder.h"

#include "storage/connection.h"
#include "storage/error.h"

#include <QCollator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#ifdef KVARTIX_ICU_COLLATION
#include <unicode/ucol.h>
#endif

namespace kvartix {

namespace {

constexpr char localeCollation[] = "kvartix_locale";
constexpr char sortLineFunction[] = "kvartix_sort_line";

/**
 * The collator of one sort, with room to read the texts it compares without allocating. Where
 * QCollator is ICU's, ICU's collator set up as QCollator sets up its own compares the database's
 * UTF-8 texts as they are: the same result without decoding both texts at every comparison.
 */
struct LocaleOrder
{
    QCollator collator;
    QStringDecoder decoder{QStringDecoder::Utf8};
    QVarLengthArray<QChar, 256> left;
    QVarLengthArray<QChar, 256> right;
    QByteArray line;          // what sortLine builds each row's line in
    bool markedLines = false; // each line begins with whether ICU reads it (see sortLine)
#ifdef KVARTIX_ICU_COLLATION
    UCollator *icu = nullptr;
#endif

    LocaleOrder()
    {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
#ifdef KVARTIX_ICU_COLLATION
        // QCollator compares UTF-16 units in the C locale, not with ICU.
        const QLocale locale = collator.locale();
        if (locale.language() == QLocale::C)
            return;
        UErrorCode status = U_ZERO_ERROR;
        icu = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
        ucol_setAttribute(icu, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(icu, UCOL_STRENGTH, UCOL_SECONDARY, &status); // case-insensitive
        ucol_setAttribute(icu, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(icu);
            icu = nullptr;
        }
#endif
    }
    ~LocaleOrder()
    {
#ifdef KVARTIX_ICU_COLLATION
        ucol_close(icu);
#endif
    }
    LocaleOrder(const LocaleOrder &) = delete;
    LocaleOrder &operator=(const LocaleOrder &) = delete;

    QStringView read(QVarLengthArray<QChar, 256> &buffer, int length, const void *text)
    {
        buffer.resize(length); // UTF-16 never takes more units than UTF-8 takes bytes
        decoder.resetState();
        const QChar *end = decoder.appendToBuffer(
            buffer.data(), QByteArrayView(static_cast<const char *>(text), length));
        return QStringView(buffer.data(), end - buffer.data());
    }
};

#ifdef KVARTIX_ICU_COLLATION
/** UTF-8 that the decoder reads as ICU does: valid, and with no byte order mark to skip. */
bool readsAlike(QByteArrayView text)
{
    return text.isValidUtf8() && !text.startsWith("\xEF\xBB\xBF");
}
#endif

// The first byte of a line that sortLine builds: whether ICU reads the rest as QCollator does.
constexpr char icuReadsLine = 'I';
constexpr char onlyQtReadsLine = 'Q';

int compareInLocale(void *order, int lengthA, const void *a, int lengthB, const void *b)
{
    auto *locale = static_cast<LocaleOrder *>(order);
    const QByteArrayView lineA(static_cast<const char *>(a), lengthA);
    const QByteArrayView lineB(static_cast<const char *>(b), lengthB);
    const QByteArrayView textA = locale->markedLines ? lineA.sliced(1) : lineA;
    const QByteArrayView textB = locale->markedLines ? lineB.sliced(1) : lineB;
#ifdef KVARTIX_ICU_COLLATION
    // A marked line was looked at once, not twice at every comparison.
    const bool icuReadsBoth = locale->markedLines
                                  ? lineA.front() == icuReadsLine && lineB.front() == icuReadsLine
                                  : readsAlike(textA) && readsAlike(textB);
    // Never empty: the texts compared hold an "@" at least, so QCollator would not skip ICU.
    if (locale->icu && icuReadsBoth) {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(locale->icu, textA.data(), int(textA.size()), textB.data(),
                                int(textB.size()), &status);
    }
#endif
    return locale->collator.compare(locale->read(locale->left, int(textA.size()), textA.data()),
                                    locale->read(locale->right, int(textB.size()), textB.data()));
}

/**
 * The texts of its arguments as one line: the first, "@", then each of them followed by a line
 * break. Each reads as ifnull(CAST(x AS TEXT), '') reads; built here, the line costs half of
 * what SQL's string operators take. The line begins with a byte that tells compareInLocale
 * whether ICU reads it as QCollator does.
 */
void sortLine(sqlite3_context *context, int count, sqlite3_value **values)
{
    QByteArray &line = static_cast<LocaleOrder *>(sqlite3_user_data(context))->line;
    line.resize(1);
    for (int i = 0; i < count; ++i) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[i]));
        if (!text && sqlite3_value_type(values[i]) != SQLITE_NULL) {
            sqlite3_result_error_nomem(context);
            return;
        }
        line.append(text, sqlite3_value_bytes(values[i])).append(i == 0 ? "@" : "\r\n");
    }
#ifdef KVARTIX_ICU_COLLATION
    line[0] = readsAlike(QByteArrayView(line).sliced(1)) ? icuReadsLine : onlyQtReadsLine;
#else
    line[0] = onlyQtReadsLine;
#endif
    sqlite3_result_text(context, line.constData(), int(line.size()), SQLITE_TRANSIENT);
}

} // namespace

QString textOf(const QString &column)
{
    return QStringLiteral("ifnull(CAST(%1 AS TEXT), '')").arg(column);
}

QList<qint64> rowidsInLocaleOrder(Connection &connection, const QString &table,
                                  const QStringList &columns, int first)
{
    LocaleOrder order;
    sqlite3 *db = connection.handle();
    const auto registered = [db](int rc) {
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("Lajittelu ei onnistu: %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    };
    // Known to this one statement only: they live as long as the sort.
    const auto forget = qScopeGuard([db] {
        sqlite3_create_collation_v2(db, localeCollation, SQLITE_UTF8, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, sortLineFunction, -1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    });
    registered(sqlite3_create_collation_v2(db, localeCollation, SQLITE_UTF8, &order,
                                           compareInLocale, nullptr));
    QString line;
    if (columns.size() < sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, -1)) {
        registered(sqlite3_create_function_v2(db, sortLineFunction, -1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, &order, sortLine,
                                              nullptr, nullptr, nullptr));
        line = QLatin1String(sortLineFunction) + u'(' + columns.at(first) + u',' +
               columns.join(u',') + u')';
        order.markedLines = true;
    } else {
        // More fields than a function takes: the same line with SQL's string operators.
        QStringList parts{textOf(columns.at(first)), QStringLiteral("'@'")};
        for (const QString &column : columns)
            parts << textOf(column) << QStringLiteral("char(13, 10)");
        line = parts.join(QStringLiteral(" || "));
    }
    // The row id last: rows that compare equal keep their order.
    return connection.integers(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 COLLATE %3, rowid")
                                   .arg(table, line, QLatin1String(localeCollation)));
}

} // namespace kvartix
