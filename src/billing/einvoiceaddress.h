#pragma once

#include <QString>

#include <optional>

namespace kvartix {

class Connection;

/** Where an e-invoice goes: the receiver's e-invoice address and its operator's code. */
struct EInvoiceAddress
{
    QString address;      ///< "0037" + the Y-tunnus digits (+ a suffix), or an IBAN
    QString operatorCode; ///< the operator's identifier or the bank's BIC

    /** Both values given: a message can be routed to this receiver. */
    bool isComplete() const { return !address.isEmpty() && !operatorCode.isEmpty(); }
    friend bool operator==(const EInvoiceAddress &, const EInvoiceAddress &) = default;
};

/** A Y-tunnus "1234567-8" whose last digit is the check digit of the seven before it. */
bool isValidYTunnus(const QString &yTunnus);

/** The VAT number of a valid Y-tunnus: "FI" and its eight digits; empty otherwise. */
QString vatNumberOf(const QString &yTunnus);

/**
 * Why `address` is no e-invoice address, as a Finnish sentence naming `field`; empty when it
 * is one. An address is "0037" followed by a valid Y-tunnus without its dash and at most five
 * letters or digits, or an IBAN whose check digits agree. Blanks are not allowed.
 */
QString checkEInvoiceAddress(const QString &address, const QString &field);

/**
 * Why `code` is no operator code, as a Finnish sentence naming `field`; empty when it is one:
 * 2 to 35 letters and digits (an operator's identifier or a bank's BIC).
 */
QString checkOperatorCode(const QString &code, const QString &field);

/**
 * The customers' e-invoice addresses, in table `Verkkolaskuosoite` of the company database,
 * one row per `AsiakasID`. Throws DatabaseError when the engine fails.
 */
class EInvoiceAddressStore
{
public:
    explicit EInvoiceAddressStore(Connection &company) : m_company(company) {}

    /** The customer's address; none when nothing is stored for it. */
    std::optional<EInvoiceAddress> load(qint64 asiakasId);
    /** Stores the address; one with both values empty removes the customer's row. */
    void save(qint64 asiakasId, const EInvoiceAddress &address);
    void remove(qint64 asiakasId);

private:
    Connection &m_company;
};

} // namespace kvartix
