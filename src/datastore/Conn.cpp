#include "datastore/Conn.h"

#include "datastore/Schema.h"
#include "datastore/Sql.h"
#include "datastore/SqliteFunctions.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

namespace gm {

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("grainmill-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

void dropConnection(const QString& name) {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool runPragma(QSqlDatabase& db, const QString& pragma, QString* why) {
    QSqlQuery q(db);
    if (!q.exec(pragma)) {
        *why = q.lastError().text();
        return false;
    }
    return true;
}

// Opens the driver's connection under `name`; the reason it was refused, or empty. Every
// handle to the connection is gone when this returns, so a refused one can be removed cleanly.
QString openDriver(const QString& name, const DbLocation& loc) {
    QString why;
    if (loc.engine == Engine::SQLite) {
        const QFileInfo info(loc.path);
        if (info.exists() && info.isDir())
            return QStringLiteral("The location is a folder, not a database file.");
        if (!QDir().mkpath(info.absolutePath()))
            return QStringLiteral("The folder %1 cannot be created.")
                .arg(QDir::toNativeSeparators(info.absolutePath()));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid())
            return QStringLiteral("The SQLite driver of Qt is not installed.");
        db.setDatabaseName(loc.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return db.lastError().text();
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            if (auto* h = *static_cast<sqlite3* const*>(handle.data()))
                registerSqliteFunctions(h);
        }
        // Several clerks' programs may share one file: WAL lets readers go on while one
        // writes, and the busy timeout makes a writer wait rather than fail at once.
        if (!runPragma(db, QStringLiteral("PRAGMA foreign_keys = ON"), &why) ||
            !runPragma(db, QStringLiteral("PRAGMA journal_mode = WAL"), &why) ||
            !runPragma(db, QStringLiteral("PRAGMA synchronous = NORMAL"), &why))
            return why;
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid())
        return QStringLiteral("The PostgreSQL driver of Qt is not installed.");
    db.setHostName(loc.host);
    db.setPort(loc.port);
    db.setUserName(loc.user);
    db.setPassword(loc.password);
    db.setDatabaseName(loc.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open())
        return db.lastError().text();
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    q.exec(QStringLiteral("SET datestyle TO ISO, YMD"));
    // A mill's database is small enough to stay in the server's memory, where reading a row
    // through an index costs about what a sequential read does. With the default cost of four
    // times as much, the server prefers reading a whole table of arrivals to probing the few
    // hundred rows of one seller.
    q.exec(QStringLiteral("SET random_page_cost = 1.1"));
    // Compiling the mill's small statements to machine code costs more than it saves.
    q.exec(QStringLiteral("SET jit = off"));
    return {};
}

} // namespace

std::optional<DbLocation> DbLocation::parse(const QString& text, QString* why) {
    const QString t = text.trimmed();
    auto fail = [&](const QString& reason) -> std::optional<DbLocation> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (t.isEmpty())
        return fail(QStringLiteral("No database location was given."));

    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return fail(QStringLiteral("The PostgreSQL location \"%1\" is not of the form "
                                       "postgresql://user:password@host:port/dbname.")
                            .arg(DbLocation{Engine::PostgreSQL,
                                            {},
                                            url.host(),
                                            url.port(5432),
                                            url.userName(),
                                            {},
                                            url.path().mid(1)}
                                     .displayText()));
        DbLocation loc;
        loc.engine = Engine::PostgreSQL;
        loc.host = url.host();
        loc.port = url.port(5432);
        loc.user = url.userName(QUrl::FullyDecoded);
        loc.password = url.password(QUrl::FullyDecoded);
        loc.database = url.path(QUrl::FullyDecoded).mid(1);
        if (loc.database.isEmpty())
            return fail(QStringLiteral("The PostgreSQL location names no database."));
        return loc;
    }

    DbLocation loc;
    loc.engine = Engine::SQLite;
    loc.path = t.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) ? t.mid(7) : t;
    if (loc.path.startsWith(QLatin1String("//")))
        loc.path = loc.path.mid(2);
    if (loc.path.isEmpty())
        return fail(QStringLiteral("The SQLite location names no file."));
    return loc;
}

QString DbLocation::displayText() const {
    if (engine == Engine::SQLite)
        return QDir::toNativeSeparators(path);
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        s += user + QLatin1Char('@');
    return s + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

Conn::Conn(QString name, DbLocation location)
    : m_name(std::move(name)), m_location(std::move(location)) {}

Conn::~Conn() {
    if (!isPostgres()) {
        // The planner of SQLite chooses its indexes from statistics that nothing else
        // gathers; refreshing them on the way out keeps a growing file's plans sound.
        QSqlQuery q(db());
        q.exec(QStringLiteral("PRAGMA analysis_limit = 400"));
        q.exec(QStringLiteral("PRAGMA optimize"));
    }
    dropConnection(m_name);
}

QString Conn::caselessLike(const QString& expression, const QString& pattern) const {
    if (!isPostgres())
        return QStringLiteral("CaseFold(%1) LIKE CaseFold(%2)").arg(expression, pattern);
    if (m_caselessCollation.isEmpty())
        return QStringLiteral("%1 ILIKE %2").arg(expression, pattern);
    return QStringLiteral("(%1) COLLATE %2 ILIKE %3").arg(expression, m_caselessCollation, pattern);
}

QString Conn::defaultLocation() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.grainmill");
    return QDir(dir).filePath(QStringLiteral("mill.sqlite"));
}

std::unique_ptr<Conn> Conn::open(const QString& location, QString* error) {
    return open(location, error, Options{});
}

std::unique_ptr<Conn> Conn::open(const QString& location, QString* error, Options options) {
    QString why;
    auto loc = DbLocation::parse(location, &why);
    if (!loc) {
        if (error)
            *error = why;
        return nullptr;
    }
    const QString name = nextConnectionName();
    const QString refused = openDriver(name, *loc);
    if (!refused.isEmpty()) {
        dropConnection(name);
        if (error)
            *error = QStringLiteral("Cannot open the database %1:\n%2")
                         .arg(loc->displayText(), refused.trimmed());
        return nullptr;
    }

    std::unique_ptr<Conn> conn(new Conn(name, *loc));
    if (conn->isPostgres()) {
        // ICU's root collation folds every letter whatever the server's locale. A server built
        // without ICU, or whose database encoding ICU does not take, is left to its own locale,
        // which in most locales folds every letter as well.
        QSqlQuery q(conn->db());
        if (q.exec(QStringLiteral("SELECT 'A' COLLATE \"und-x-icu\" ILIKE 'a'")) && q.next() &&
            q.value(0).toBool())
            conn->m_caselessCollation = QStringLiteral("\"und-x-icu\"");
    }
    if (options.migrate) {
        try {
            migrateSchema(*conn);
        } catch (const DbError& e) {
            conn.reset();
            if (error)
                *error = QStringLiteral("Cannot open the database %1:\n%2")
                             .arg(loc->displayText(), e.description());
            return nullptr;
        }
    }
    return conn;
}

} // namespace gm
