#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace kvartix {

/**
 * A value list of the register dialogs: a two-column grid whose keys are fixed and whose
 * values the user types. Rows below the keys are shown empty and take no input, so nothing
 * typed there can be lost on save.
 */
QTableWidget *makeValueList(QWidget *parent, const QStringList &headers, const QStringList &keys,
                            int emptyRows, int keyWidth, int valueWidth);

/** The value of `row`, counted from 0. */
QString valueAt(const QTableWidget &list, int row);
void setValueAt(QTableWidget &list, int row, const QString &value);

/**
 * Ends the edit of a cell that is still open, keeping its text. A button pressed by the
 * keyboard, or from code, takes no focus from the cell, and its text would be missed.
 */
void commitOpenEditor(QTableWidget &list);

} // namespace kvartix
