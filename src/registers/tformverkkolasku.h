#pragma once

#include "billing/einvoiceaddress.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvartix {

/**
 * An e-invoice address and its operator's code, a customer's or the company's own. Saving
 * checks the OVT or IBAN form and the operator code and keeps the dialog open with the input
 * on a failure; both fields emptied is a valid answer that removes the address.
 */
class TformVerkkolasku : public QDialog
{
    Q_OBJECT

public:
    explicit TformVerkkolasku(QWidget *parent = nullptr);

    void setAddress(const EInvoiceAddress &address);
    /** The two fields, blanks around them removed. */
    EInvoiceAddress address() const;

    QLabel *labelOsoite;
    QLineEdit *editOsoite;
    QLabel *labelOperaattori;
    QLineEdit *editOperaattori;
    QPushButton *buttonSave;
    QPushButton *buttonCancel;

public slots:
    void buttonSaveClick();
};

} // namespace kvartix
