#include "Startup.h"

#include "DatabaseDialog.h"
#include "datastore/Conn.h"
#include "datastore/Sql.h"
#include "HostConfig.h"
#include "HostLog.h"
#include "seed/SampleData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace gm::host {

std::optional<StartOptions> parseCommandLine(const QStringList& arguments, int* exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Purchase and production office of a flour mill."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption database(
        {QStringLiteral("d"), QStringLiteral("database")},
        QStringLiteral("Open the database at LOCATION: a file path, sqlite:PATH or "
                       "postgresql://user:password@host:port/dbname."),
        QStringLiteral("LOCATION"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Log on as user number N without asking."),
                                  QStringLiteral("N"));
    const QCommandLineOption sample(
        QStringLiteral("sample-data"),
        QStringLiteral("Load the sample mill into the database if it holds no master data."));
    QCommandLineOption quit(QStringLiteral("quit-after-start"),
                            QStringLiteral("Close again as soon as the main window is up."));
    quit.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({database, user, sample, quit});

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        *exitCode = 2;
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        *exitCode = 0;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        std::fprintf(stdout, "%s %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(QCoreApplication::applicationVersion()));
        *exitCode = 0;
        return std::nullopt;
    }
    StartOptions options;
    options.location = parser.value(database).trimmed();
    if (parser.isSet(user)) {
        bool ok = false;
        const int n = parser.value(user).toInt(&ok);
        if (!ok || n < 1 || n > 32767) {
            std::fprintf(stderr, "The user number must be a whole number from 1 to 32767.\n");
            *exitCode = 2;
            return std::nullopt;
        }
        options.user = qint16(n);
    }
    options.sampleData = parser.isSet(sample);
    options.quitAfterStart = parser.isSet(quit);
    return options;
}

bool hasMasterData(const Conn& conn) {
    return toInt(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ChartOfAccounts"))) > 0 ||
           toInt(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Commodities"))) > 0;
}

OpenOutcome openMillDatabase(const QString& location, bool loadSampleIfEmpty) {
    OpenOutcome out;
    out.conn = Conn::open(location, &out.error);
    if (!out.conn)
        return out;
    if (!loadSampleIfEmpty)
        return out;
    try {
        if (!hasMasterData(*out.conn)) {
            loadSampleMill(*out.conn);
            out.sampleLoaded = true;
        }
    } catch (const DbError& e) {
        out.conn.reset();
        out.error =
            QStringLiteral("The sample mill could not be loaded into %1:\n%2")
                .arg(DbLocation::parse(location) ? DbLocation::parse(location)->displayText()
                                                 : location,
                     e.description());
    }
    return out;
}

QString rememberedLocation(const QString& location) {
    const auto loc = DbLocation::parse(location);
    if (!loc || loc->engine != Engine::PostgreSQL || loc->password.isEmpty())
        return location;
    QUrl url(location.trimmed());
    url.setPassword(QString());
    return url.toString(QUrl::FullyEncoded);
}

QString startLocation(const StartOptions& options, const HostConfig& config, bool* firstStart) {
    *firstStart = false;
    if (!options.location.isEmpty())
        return options.location;
    const QString last = config.lastLocation();
    if (!last.isEmpty())
        return last;
    *firstStart = true;
    return Conn::defaultLocation();
}

std::unique_ptr<Conn> openAtStart(const StartOptions& options, HostConfig& config, bool interactive,
                                  QString* lastError) {
    bool firstStart = false;
    QString location = startLocation(options, config, &firstStart);
    bool loadSample = options.sampleData || firstStart;
    for (;;) {
        OpenOutcome outcome = openMillDatabase(location, loadSample);
        if (outcome.conn) {
            config.setLastLocation(rememberedLocation(location));
            if (outcome.sampleLoaded)
                qInfo("The sample mill was loaded into %s",
                      qPrintable(outcome.conn->location().displayText()));
            return std::move(outcome.conn);
        }
        logError(QStringLiteral("Open database"), outcome.error);
        if (lastError)
            *lastError = outcome.error;
        if (!interactive)
            return nullptr;
        DatabaseDialog dialog(DatabaseDialog::Purpose::Start, location, outcome.error);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        location = dialog.location();
        // A database the clerk picks by hand gets the sample mill only when it is the
        // default file or the command line asked for it.
        loadSample =
            options.sampleData || QFileInfo(location) == QFileInfo(Conn::defaultLocation());
    }
}

} // namespace gm::host
