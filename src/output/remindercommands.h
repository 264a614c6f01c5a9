#pragma once

#include "billing/reminder.h"
#include "output/documentoutput.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kvartix {

class Connection;
class OutputCommands;
class Workspace;

/** What a reminder command does with the document. */
enum class ReminderOutput {
    Preview, ///< the preview window; recorded only when its "Tallenna PDF" writes the file
    Print,   ///< the print dialog, then the printer
    Pdf,     ///< "<number>-muistutus.pdf" in the company PDF folder
};

/** A payment reminder made ready: its invoice, its figures and the document. */
struct ReminderDraft
{
    Lasku lasku;
    Reminder reminder;
    PreparedDocument document;
};

/**
 * "Maksumuistutus": the payment reminder of an open or partly paid invoice of the active
 * company, previewed, printed or written as PDF in the print language. The reminder is
 * recorded with its invoice (table `Muistutus`) once it leaves the program: printed, written
 * or mailed. Errors are thrown for the command dispatcher to show.
 */
class ReminderCommands
{
public:
    ReminderCommands(Workspace &workspace, OutputCommands &output, QWidget *dialogParent = nullptr);

    /** The reminder of the stored invoice that the invoice page shows. */
    void menuMuistutusClick(ReminderOutput output);

    /** The reminder of invoice `laskuID` of a period database open for writing. */
    void remind(Connection &period, qint64 laskuID, ReminderOutput output);
    /**
     * The reminder of invoice `laskuID` of the active company's period `kausi`: the current
     * period's own connection, or else the period's file opened for this command alone.
     */
    void remind(const QString &kausi, qint64 laskuID, ReminderOutput output);
    /**
     * Runs `work` on the active company's period `kausi`: the current period's own
     * connection, or else the period's file opened (and brought up to date) for it alone.
     */
    void onPeriod(const QString &kausi, const std::function<void(Connection &)> &work);

    /**
     * The reminder of `laskuID` ready to go, asking nothing but telling why there is none
     * (a paid or credited invoice) and what its document left out.
     */
    std::optional<ReminderDraft> draft(Connection &period, qint64 laskuID);
    /**
     * Writes the draft's PDF into the company PDF folder, asking before it replaces a file;
     * the path written, empty when the user kept the old file.
     */
    QString writePdf(const ReminderDraft &draft);

    /** The reminder's date; today unless a test sets another clock. */
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    Workspace &m_ws;
    OutputCommands &m_output;
    QWidget *m_dialogParent;
};

} // namespace kvartix
