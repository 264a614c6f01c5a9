#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace kvartix {

/** The editable preview of an invoice e-mail: "Lähetä" sends, "Peruuta" does not. */
class TformEmail : public QDialog
{
    Q_OBJECT

public:
    explicit TformEmail(QWidget *parent = nullptr);

    /** The memo's lines, in order. */
    QStringList lines() const;
    void setLines(const QStringList &lines);

    /**
     * Unticks the Finvoice option; it can be ticked only when `refusal` is empty, otherwise
     * the option tells why the invoice makes no Finvoice.
     */
    void offerFinvoice(const QString &refusal);
    bool finvoiceWanted() const;

    QPlainTextEdit *memoEmail;
    QCheckBox *checkFinvoice;
    QPushButton *buttonSend;
    QPushButton *buttonCancel;
};

} // namespace kvartix
