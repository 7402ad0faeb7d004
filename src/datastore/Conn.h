#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace gm {

enum class Engine { SQLite, PostgreSQL };

// Where the mill's database lives, read from one location string:
//   a file path, or sqlite:PATH                      -> embedded SQLite
//   postgresql://user:password@host:port/dbname      -> a PostgreSQL server
struct DbLocation {
    Engine engine = Engine::SQLite;
    QString path; // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    static std::optional<DbLocation> parse(const QString& text, QString* why = nullptr);
    // The location as shown to a person: never carries the password.
    QString displayText() const;
};

// The component's one connection. Opening it also brings the schema up to the version this
// program knows, so every caller can rely on the tables being there.
class Conn {
public:
    struct Options {
        bool migrate = true; // create or upgrade the schema on open
    };

    static std::unique_ptr<Conn> open(const QString& location, QString* error);
    static std::unique_ptr<Conn> open(const QString& location, QString* error, Options options);
    static QString defaultLocation();

    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    ~Conn();

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    Engine engine() const { return m_location.engine; }
    bool isPostgres() const { return m_location.engine == Engine::PostgreSQL; }
    const DbLocation& location() const { return m_location; }
    QString connectionName() const { return m_name; }

    // Case-insensitive pattern match operator of this engine.
    QString likeOperator() const {
        return isPostgres() ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    }
    // `expression LIKE pattern` with case ignored for every letter, not only A to Z. SQLite's
    // LIKE folds A to Z alone, so both sides go through CaseFold there. ILIKE folds as the
    // server's locale does, which may be A to Z alone as well (the C locale), so it is given a
    // Unicode collation when the server has one.
    QString caselessLike(const QString& expression, const QString& pattern) const;

private:
    friend class Transaction;
    // The one transaction open on this connection, shared by every guard that joined it.
    struct TransactionState {
        int depth = 0; // guards open; 0 when no transaction is
        bool write = false;
        bool spoiled = false; // an inner guard ended without commit
    };

    Conn(QString name, DbLocation location);
    QString m_name;
    DbLocation m_location;
    mutable TransactionState m_transaction;
    QString m_caselessCollation; // PostgreSQL: quoted name, empty for the server's own
};

} // namespace gm
