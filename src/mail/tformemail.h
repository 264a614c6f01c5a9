#pragma once

#include <QDialog>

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

    QPlainTextEdit *memoEmail;
    QPushButton *buttonSend;
    QPushButton *buttonCancel;
};

} // namespace kvartix
