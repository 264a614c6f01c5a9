#pragma once

namespace kvartix {

class Connection;

/**
 * All the writes of one command, kept or dropped together: rolled back by the destructor
 * unless committed. Transactions nest (they are savepoints), so a command may call another
 * that opens its own.
 */
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    int m_savepoint;
    bool m_done = false;
};

} // namespace kvartix
