// Number and date parsing: what is accepted means what it says, dates hold digits only and
// years 1 to 9999, and a barcode that is made is 54 digits.

#include "billing/bankbarcode.h"
#include "billing/duedate.h"
#include "billing/numbers.h"
#include "fuzzinput.h"

#include <QLocale>

#include <cmath>

using namespace kvartix;
using namespace kvartix::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The program's dates are read in the Finnish short format, as the tests pin it.
    qputenv("LC_ALL", "fi_FI.UTF-8");
    require(QLocale::system().dateFormat(QLocale::ShortFormat) == QStringLiteral("d.M.yyyy"),
            "the Finnish short date format", QLocale::system().dateFormat(QLocale::ShortFormat));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fieldsOf(bytesOf(data, size), 4);
    const QString first = textOf(fields[0]);

    if (isNumber(first)) {
        bool ok = false;
        first.trimmed().toInt(&ok);
        require(ok, "isNumber means a 32-bit whole number", first);
    }
    bool ok = false;
    const double value = toFloat(first, &ok);
    require(ok == isFloat(first), "isFloat agrees with toFloat", first);
    if (ok && std::isfinite(value) && std::fabs(value) < 1e15) {
        const QString amount = formatAmount(value);
        require(isFloat(amount), "a formatted amount reads back", amount);
    }

    const QDate date = parseShortDate(first);
    if (date.isValid()) {
        require(date.year() >= 1 && date.year() <= 9999, "years 1 to 9999", first);
        for (const QChar c : first.trimmed())
            require((c >= u'0' && c <= u'9') || c == u'.', "digits and dots only", first);
        require(parseShortDate(formatShortDate(date)) == date, "a written date reads back", first);
    }

    const QString term = textOf(fields[1]);
    const DueDate due = calcErapaiva(first, term);
    require(due.ok() != due.text.isEmpty(), "a due date or a refusal", first + u'|' + term);
    if (due.ok())
        require(parseShortDate(due.text).isValid(), "the due date reads back", due.text);

    const BankBarcode barcode = makeViivakoodi(textOf(fields[2]), term, textOf(fields[3]), first);
    if (barcode.ok()) {
        require(barcode.digits.size() == 54, "54 characters", barcode.digits);
        for (const QChar c : barcode.digits)
            require(c >= u'0' && c <= u'9', "digits only", barcode.digits);
    }
    return 0;
}
