#pragma once

#include "fixture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace kvartix::test {

// The flows of the period commands ("Laskutuskausi"), shared by the period tests.

/** The warning that "Poista kausi" shows first. */
QString periodDeleteWarning();

/** Alku Oy (two customers, one product) with these periods, each with its number of invoices. */
Desktop::Company addAlku(Desktop &desktop, const QList<std::pair<QString, int>> &periods);

/** The names of the active company's periods, in data-set order. */
QStringList periodNames(TformMain &window);

/** `period` of company 1 is current: its row, its open database with its invoices, the field. */
void verifyCurrent(TformMain &window, const Desktop &desktop, const QString &period, int invoices);

/** The warning of "Poista kausi" answered "Jatka", and the right password. */
void expectDeleteStart(ModalScript &script);

} // namespace kvartix::test
