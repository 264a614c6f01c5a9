/*
 * Shows Receivable rows as a flat table and filters them for display. For each cell,
 * ReceivableModel answers the display text, a sort key under SortRole, an alignment, and a red
 * foreground for overdue rows. ReceivableFilter sorts by that key and hides rows that are not
 * open, unless settled ones are asked for. setRows replaces every row in one reset.
 */
#include "receivables/receivablemodel.h"

#include "billing/cents.h"

#include <QBrush>
#include <QColor>

namespace kvartix {

void ReceivableModel::setRows(QList<Receivable> rows)
{
    // A full reset makes views and the proxy drop their mapping and selection, so callers have to
    // select again afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReceivableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReceivableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReceivableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Receivable &r = m_rows.at(index.row());
    const auto column = Column(index.column());
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Kausi:
            return r.kausi;
        case Numero:
            return r.laskunumero;
        case Paiva:
            return r.laskuPVM;
        case Asiakas:
            return r.customer;
        case Erapaiva:
            return r.dueDateText;
        case Summa:
            return formatCents(r.total);
        case Maksettu:
            return formatCents(r.paid);
        case Avoinna:
            return formatCents(r.open());
        case Myohassa:
            return r.isOverdue() ? QString::number(r.daysOverdue) : QString();
        case Tila:
            return statusLine(r);
        case ColumnCount:
            break;
        }
        return {};
    }
    if (role == SortRole) {
        switch (column) {
        case Numero: {
            // Whole numbers in their order, other numbers after them as text.
            bool whole = false;
            // Padding with zeros to 20 digits makes text order match number order: "42" gets 18
            // zeros in front and sorts before "100". A negative or non-numeric number gets a "~"
            // prefix, which sorts after digits, so those come last, compared in lowercase.
            const qint64 number = r.laskunumero.toLongLong(&whole);
            if (whole && number >= 0)
                return QStringLiteral("%1").arg(number, 20, 10, QLatin1Char('0'));
            return QStringLiteral("~") + r.laskunumero.toLower();
        }
        case Paiva:
            // Dates sort by Julian day. An unreadable date gets 0 and sorts before every readable
            // one.
            return r.invoiceDate.isValid() ? r.invoiceDate.toJulianDay() : qint64(0);
        case Erapaiva:
            return r.dueDate.isValid() ? r.dueDate.toJulianDay() : qint64(0);
        case Summa:
            return r.total;
        case Maksettu:
            return r.paid;
        case Avoinna:
            return r.open();
        case Myohassa:
            return r.daysOverdue;
        case Tila:
            // Tila sorts by the status value, not by the shown text, so the overdue and reminder
            // words never change the order.
            return qint64(r.status);
        default:
            // Kausi and Asiakas sort by their lowercased display text.
            return data(index, Qt::DisplayRole).toString().toLower();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        // Relies on the Column order: Summa, Maksettu, Avoinna and Myohassa are consecutive, so
        // the money and delay columns are right-aligned.
        if (column >= Summa && column <= Myohassa)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && r.isOverdue())
        return QBrush(QColor(0xb0, 0x00, 0x20));
    return {};
}

QVariant ReceivableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the Column enum order; a change to one must be made to the other.
    static const char *const titles[] = {"Kausi", "Numero",   "Päivä",   "Asiakas",     "Eräpäivä",
                                         "Summa", "Maksettu", "Avoinna", "Myöhässä pv", "Tila"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

ReceivableFilter::ReceivableFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(ReceivableModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void ReceivableFilter::setShowSettled(bool show)
{
    m_showSettled = show;
    // invalidateFilter checks every row again against the new setting, without resetting the
    // source model.
    invalidateFilter();
}

bool ReceivableFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_showSettled)
        return true;
    // The cast assumes the source model is a ReceivableModel, as TformAvoimetLaskut sets it.
    return static_cast<const ReceivableModel *>(sourceModel())->row(sourceRow).isOpen();
}

} // namespace kvartix
