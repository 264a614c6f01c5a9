#pragma once

#include <QDir>
#include <QString>
#include <stdexcept>

namespace kvartix {

/** An error that abandons the running command; the top-level handler shows its text. */
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/** A failing SQLite call, carrying the engine's own message and result code. */
class DatabaseError : public Error
{
public:
    DatabaseError(const QString &message, int code) : Error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

/** A database file that should be there is missing or empty; nothing was made in its place. */
class MissingDatabaseError : public Error
{
public:
    explicit MissingDatabaseError(const QString &path)
        : Error(QStringLiteral("Tietokantatiedosto puuttuu tai on tyhjä:\n%1")
                    .arg(QDir::toNativeSeparators(path))),
          m_path(path)
    {
    }
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

/** An operation that needs an open connection found it closed. */
class NotConnectedError : public Error
{
public:
    NotConnectedError() : Error(QStringLiteral("Not connected")) {}
};

} // namespace kvartix
