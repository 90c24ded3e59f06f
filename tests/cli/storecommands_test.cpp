// The store and migrate commands against the test cluster.
#include "cli/commandline.h"
#include "contacts/bookcatalog.h"
#include "core/programstate.h"
#include "core/textfile.h"
#include "sending/batchjournal.h"
#include "sending/batchplan.h"
#include "sending/scheduledstore.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/store.h"
#include "tests/cli/consolerun.h"
#include "tests/store/storehome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace parlix;
using namespace parlix::cli;

namespace {

using parlix::test::Outcome;
using parlix::test::runLine;

void append(Store& store, const QString& path, const QString& table, const QStringList& fields,
            const QStringList& values)
{
    Recordset rs(store.open(path), queries::wholeTable(table));
    rs.addNew();
    for (int i = 0; i < fields.size(); ++i)
        rs.setField(fields[i], values[i]);
    rs.update();
}

// Every row of every table of every book, as text, in stored order.
QStringList everything(const QString& root)
{
    ProgramState state{DataFolder(root)};
    QStringList lines;
    for (const QString& book : BookCatalog(state).names()) {
        const auto db = state.store->open(state.folder.bookPath(book));
        for (const QString& table : schema::bookTables()) {
            for (Recordset rs(db, queries::wholeTable(table)); !rs.eof(); rs.moveNext()) {
                QStringList cells{book, table};
                for (int i = 0; i < rs.fieldNames().size(); ++i)
                    cells << rs.field(i);
                lines << cells.join(u'|');
            }
        }
    }
    return lines;
}

TEST(StoreCommands, MigrationToTheSharedDatabaseAndBackGivesTheSameRows)
{
    QTemporaryDir dir;
    const QString origin = dir.filePath(QStringLiteral("origine"));
    ASSERT_EQ(runLine({QStringLiteral("--home"), origin, QStringLiteral("books")}).status, Done);
    {
        ProgramState state{DataFolder(origin)};
        for (const QString& book : {QStringLiteral("Casa"), QStringLiteral("D'Angelo è \"qui\"")})
            ASSERT_EQ(BookCatalog(state).create(book), BookCatalog::Outcome::Done);
        Store& files = *state.store;
        const QStringList contact{QStringLiteral("Nome"), QStringLiteral("cognome"),
                                  QStringLiteral("cellulare"), QStringLiteral("email"),
                                  QStringLiteral("icona")};
        const QStringList message{QStringLiteral("cognome"), QStringLiteral("cellulare"),
                                  QStringLiteral("Data"), QStringLiteral("Testo")};
        const QString casa = state.folder.bookPath(QStringLiteral("Casa"));
        append(files, casa, QStringLiteral("rubrica"), contact,
               {QStringLiteral(" "), QStringLiteral("Rossi"), QStringLiteral("3331"), QStringLiteral(" "),
                QStringLiteral("4")});
        append(files, casa, QStringLiteral("rubrica"), contact,
               {QStringLiteral("Anna"), QStringLiteral("D'Amico"), QStringLiteral("3331"),
                QStringLiteral("a@b.it"), QStringLiteral("4")});
        for (const char* table : {"salvati", "inviati", "cancellati"})
            append(files, casa, QString::fromLatin1(table), message,
                   {QStringLiteral("<lista>"), QStringLiteral("3331;3332"),
                    QStringLiteral("07/12/2026 10:00:00"), QStringLiteral("Perché no?")});
        append(files, state.folder.bookPath(QStringLiteral("Principale")), QStringLiteral("inviati"), message,
               {QStringLiteral("Bianchi"), QStringLiteral("347"), QStringLiteral("07/12/2026 10:00:01"),
                QStringLiteral("ciao")});
    }
    const QStringList before = everything(origin);
    ASSERT_EQ(before.size(), 6);

    test::StoreHome shared(test::Backend::Postgres);
    const Outcome there = runLine({QStringLiteral("--home"), origin, QStringLiteral("migrate"),
                                   QStringLiteral("--to"), shared.address});
    EXPECT_EQ(there.status, Done) << there.err.toStdString();
    EXPECT_TRUE(there.out.contains(QStringLiteral("Casa: 2 rubrica, 1 salvati, 1 inviati, 1 cancellati\n")))
        << there.out.toStdString();
    EXPECT_TRUE(there.out.endsWith(QStringLiteral("Copiate 3 rubriche.\n"))) << there.out.toStdString();

    // A seat on the shared database sees the same books.
    const QString seat = dir.filePath(QStringLiteral("postazione"));
    ASSERT_TRUE(QDir().mkpath(seat));
    ASSERT_TRUE(textfile::writeLines(seat + QStringLiteral("/archivio"), {shared.address}));
    const Outcome store = runLine({QStringLiteral("--home"), seat, QStringLiteral("store")});
    EXPECT_EQ(store.status, Done) << store.err.toStdString();
    EXPECT_TRUE(store.out.startsWith(QStringLiteral("Archivio: PostgreSQL (")) &&
                store.out.contains(shared.address.section(u' ', -1)))
        << store.out.toStdString();
    EXPECT_TRUE(store.out.endsWith(QStringLiteral("Rubriche: 3\nStato: risponde\n")))
        << store.out.toStdString();
    EXPECT_EQ(runLine({QStringLiteral("--home"), seat, QStringLiteral("books")}).out,
              QStringLiteral("Principale\nCasa\nD'Angelo è \"qui\"\n"));
    EXPECT_EQ(everything(seat), before);

    // The seat imports into a shared book as into a file, and is told of one that is not there.
    const QString csv = dir.filePath(QStringLiteral("nuovi.csv"));
    ASSERT_TRUE(
        textfile::writeWhole(csv, "Nome;Cognome;Cellulare;Posta elettronica\r\nMario;Verdi;3339;m@v.it\r\n"));
    const Outcome imported = runLine({QStringLiteral("--home"), seat, QStringLiteral("import-csv"), csv,
                                      QStringLiteral("--book"), QStringLiteral("casa")});
    EXPECT_EQ(imported.status, Done) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("1\n"));
    const Outcome nowhere = runLine({QStringLiteral("--home"), seat, QStringLiteral("import-csv"), csv,
                                     QStringLiteral("--book"), QStringLiteral("Nessuna")});
    EXPECT_EQ(nowhere.status, Failed);
    EXPECT_TRUE(nowhere.err.contains(QStringLiteral("La rubrica \"Nessuna\" non esiste")))
        << nowhere.err.toStdString();
    const QStringList onSeat = everything(seat);
    EXPECT_EQ(onSeat.size(), before.size() + 1);

    // Only into an empty store.
    const Outcome again = runLine({QStringLiteral("--home"), origin, QStringLiteral("migrate"),
                                   QStringLiteral("--to"), shared.address});
    EXPECT_EQ(again.status, Failed);
    EXPECT_TRUE(again.err.contains(QStringLiteral("L'archivio di destinazione non è vuoto")))
        << again.err.toStdString();

    const QString back = dir.filePath(QStringLiteral("ritorno"));
    const Outcome home = runLine({QStringLiteral("--home"), back, QStringLiteral("migrate"),
                                  QStringLiteral("--from"), shared.address});
    EXPECT_EQ(home.status, Done) << home.err.toStdString();
    EXPECT_EQ(everything(back), onSeat);
    EXPECT_EQ(everything(origin), before); // nothing deleted at the source
}

// A batch kept for later and the journal of a batch sent go along, with
// their numbers; new ones made after the move get numbers of their own.
TEST(StoreCommands, MigrationCarriesTheKeptBatchesAndTheJournal)
{
    QTemporaryDir dir;
    const QString origin = dir.filePath(QStringLiteral("origine"));
    ASSERT_EQ(runLine({QStringLiteral("--home"), origin, QStringLiteral("books")}).status, Done);
    const auto plan = [](int recipients) {
        QList<Contact> contacts;
        for (int i = 1; i <= recipients; ++i)
            contacts.append({QStringLiteral("N%1").arg(i), QStringLiteral("C"),
                             QStringLiteral("3330%1").arg(i), QStringLiteral(" "), QStringLiteral("4")});
        return std::get<BatchPlan>(
            BatchPlan::make(QStringLiteral("Ciao {Nome}"), contacts, SplitMode::Fixed));
    };
    const QDateTime due(QDate(2026, 12, 24), QTime(9, 0), QTimeZone::utc());
    const auto keep = [&](Store& store, const QString& book, int recipients) {
        return ScheduledStore(store, book)
            .add(ScheduledBatch::forPlan(plan(recipients), due, QStringLiteral("<lista>"),
                                         QStringLiteral("x")),
                 plan(recipients));
    };
    const auto describe = [](Store& store, const QString& book) {
        QStringList lines;
        ScheduledStore scheduled(store, book);
        for (const ScheduledBatch& batch : scheduled.waiting())
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(batch.id)
                         .arg(batch.text)
                         .arg(batch.recipients)
                         .arg(scheduled.counts(batch.id).waiting);
        BatchJournal journal(store, book);
        for (const BatchJournal::Batch& batch : journal.interrupted()) {
            QStringList states;
            for (const BatchJournal::Entry& entry : journal.entries(batch.id))
                states << entry.recipient.cellulare + u'=' + QString::number(int(entry.state)) + u'/' +
                              QString::number(entry.result);
            lines << QStringLiteral("%1 %2 %3").arg(batch.id).arg(batch.testo, states.join(u','));
        }
        return lines;
    };
    QStringList before;
    {
        ProgramState state{DataFolder(origin)};
        const QString book = state.folder.bookPath(QStringLiteral("Principale"));
        keep(*state.store, book, 2);
        BatchJournal journal(*state.store, book);
        const long long id = journal.begin(
            QStringLiteral("07/12/2026 10:00:00"), QStringLiteral("Ciao"),
            {{QStringLiteral("Rossi"), QStringLiteral("3331")}, {QString(), QStringLiteral("3332")}});
        journal.answered(id, 0, 11);
        before = describe(*state.store, book);
    }
    ASSERT_EQ(before, (QStringList{QStringLiteral("1 Ciao {Nome} 2 2"),
                                   QStringLiteral("1 Ciao 3331=3/11,3332=0/0")}));

    test::StoreHome shared(test::Backend::Postgres);
    const Outcome there = runLine({QStringLiteral("--home"), origin, QStringLiteral("migrate"),
                                   QStringLiteral("--to"), shared.address});
    ASSERT_EQ(there.status, Done) << there.err.toStdString();
    EXPECT_TRUE(there.out.contains(QStringLiteral(
        "Principale: 0 rubrica, 0 salvati, 0 inviati, 0 cancellati, 1 lotti, 2 destinatari, 1 programmati,"
        " 2 programmati_destinatari\n")))
        << there.out.toStdString();

    const QString seat = dir.filePath(QStringLiteral("postazione"));
    ASSERT_TRUE(QDir().mkpath(seat));
    ASSERT_TRUE(textfile::writeLines(seat + QStringLiteral("/archivio"), {shared.address}));
    {
        ProgramState state{DataFolder(seat)};
        const QString book = state.folder.bookPath(QStringLiteral("Principale"));
        EXPECT_EQ(describe(*state.store, book), before);
        EXPECT_EQ(keep(*state.store, book, 1), 2);
        EXPECT_EQ(BatchJournal(*state.store, book).begin(QStringLiteral("d"), QStringLiteral("t"), {}), 2);
    }

    const QString back = dir.filePath(QStringLiteral("ritorno"));
    const Outcome home = runLine({QStringLiteral("--home"), back, QStringLiteral("migrate"),
                                  QStringLiteral("--from"), shared.address});
    ASSERT_EQ(home.status, Done) << home.err.toStdString();
    ProgramState state{DataFolder(back)};
    EXPECT_EQ(describe(*state.store, state.folder.bookPath(QStringLiteral("Principale"))),
              (QStringList{QStringLiteral("1 Ciao {Nome} 2 2"), QStringLiteral("2 Ciao {Nome} 1 1"),
                           QStringLiteral("1 Ciao 3331=3/11,3332=0/0"), QStringLiteral("2 t ")}));
}

TEST(StoreCommands, StoreSaysWhichStoreAndWhetherItAnswers)
{
    QTemporaryDir dir;
    const QString files = dir.filePath(QStringLiteral("file"));
    const Outcome local = runLine({QStringLiteral("--home"), files, QStringLiteral("store")});
    EXPECT_EQ(local.status, Done);
    EXPECT_EQ(local.out,
              QStringLiteral("Archivio: file SQLite nella cartella %1\nRubriche: 1\nStato: risponde\n")
                  .arg(QDir::toNativeSeparators(QDir::cleanPath(files))));

    const QString nowhere = dir.filePath(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(nowhere));
    ASSERT_TRUE(textfile::writeLines(nowhere + QStringLiteral("/archivio"),
                                     {QStringLiteral("host=") + dir.filePath(QStringLiteral("nessuno")) +
                                      QStringLiteral(" dbname=ufficio")}));
    const Outcome down = runLine({QStringLiteral("--home"), nowhere, QStringLiteral("store")});
    EXPECT_EQ(down.status, Failed);
    EXPECT_TRUE(down.out.endsWith(QStringLiteral("Stato: non risponde\n"))) << down.out.toStdString();
    EXPECT_TRUE(down.err.contains(QStringLiteral("Impossibile collegarsi all'archivio condiviso")))
        << down.err.toStdString();
    EXPECT_FALSE(
        QFile::exists(nowhere + QStringLiteral("/elenco.mdb"))); // no SQLite files beside the database

    // A password written in "archivio" is never printed.
    ASSERT_TRUE(textfile::writeLines(nowhere + QStringLiteral("/archivio"),
                                     {QStringLiteral("postgresql://anna:segreta@127.0.0.1:1/ufficio")}));
    const Outcome masked = runLine({QStringLiteral("--home"), nowhere, QStringLiteral("store")});
    EXPECT_EQ(masked.status, Failed);
    EXPECT_FALSE((masked.out + masked.err).contains(QStringLiteral("segreta"))) << masked.out.toStdString();
    EXPECT_TRUE(masked.out.contains(QStringLiteral("password=****"))) << masked.out.toStdString();

    struct Row
    {
        QStringList words;
        int status;
        const char* err;
    } rows[] = {
        {{QStringLiteral("migrate")}, Usage, "Uso: parlix-cli migrate"},
        {{QStringLiteral("migrate"), QStringLiteral("--verso"), QStringLiteral("x")},
         Usage,
         "Uso: parlix-cli migrate"},
        {{QStringLiteral("migrate"), QStringLiteral("--to"), QStringLiteral("postgresql://u:segreta@h/db")},
         Usage,
         "non deve contenere la password"},
        {{QStringLiteral("store"), QStringLiteral("x")}, Usage, "Uso: parlix-cli store"},
    };
    for (const Row& row : rows) {
        const Outcome outcome = runLine(QStringList{QStringLiteral("--home"), files} + row.words);
        EXPECT_EQ(outcome.status, row.status) << row.words.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(row.err))) << outcome.err.toStdString();
    }
}

// The address-book commands on a data folder whose books are in the shared
// database: a CSV file goes in and comes out the same; a missing book is told.
TEST(StoreCommands, CsvImportAndExportOnTheSharedDatabase)
{
    test::StoreHome database{test::Backend::Postgres};
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("dati"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(textfile::writeLines(home + QStringLiteral("/archivio"), {database.address}));
    const QString input = dir.filePath(QStringLiteral("entrata.csv"));
    const QByteArray csv = "Nome;Cognome;Cellulare;Posta elettronica\r\nMario;D'Amico;3331234567;m@r.it\r\n"
                           "Anna;Bianchi;3471112222; \r\n";
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
    }
    const QString output = dir.filePath(QStringLiteral("uscita.csv"));
    const QString h = QStringLiteral("--home");
    const struct
    {
        QStringList arguments;
        int status;
        QString out;
        QString errPart;
    } rows[] = {
        {{h, home, QStringLiteral("import-csv"), input, QStringLiteral("--book"),
          QStringLiteral("principale")},
         Done,
         QStringLiteral("2\n"),
         {}},
        {{h, home, QStringLiteral("export-csv"), output}, Done, QStringLiteral("2\n"), {}},
        {{h, home, QStringLiteral("import-csv"), input, QStringLiteral("--book"), QStringLiteral("Nuova")},
         Failed,
         {},
         QStringLiteral("La rubrica \"Nuova\" non esiste")},
    };
    for (const auto& row : rows) {
        const Outcome outcome = runLine(row.arguments);
        EXPECT_EQ(outcome.status, row.status) << row.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.out, row.out) << row.arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(row.errPart)) << outcome.err.toStdString();
    }
    QFile exported(output);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), csv);
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/elenco.mdb")));
}

} // namespace

// The set-up of the office guide (packaging/shared-database.md): desks logging in with their own roles but
// working as one group role share every book; a role outside the group is refused the book list, and
// "store" says the store does not answer on a line of its own.
TEST(StoreCommands, DesksOfTheOfficeGuideShareTheBooksAndAnOutsiderIsToldTheStoreDoesNotAnswer)
{
    const QString tag = QStringLiteral("%1").arg(getpid());
    const QString group = QStringLiteral("office_") + tag, database = QStringLiteral("office_db_") + tag;
    const auto desk = [&](const char* name) { return QString::fromLatin1(name) + u'_' + tag; };
    {
        PgConnection admin(test::StoreHome::clusterAddress() + QStringLiteral(" dbname=postgres"));
        admin.run(QStringLiteral("CREATE ROLE %1 NOLOGIN;"
                                 "CREATE ROLE %2 LOGIN IN ROLE %1; ALTER ROLE %2 SET role = '%1';"
                                 "CREATE ROLE %3 LOGIN IN ROLE %1; ALTER ROLE %3 SET role = '%1';"
                                 "CREATE ROLE %4 LOGIN;")
                      .arg(group, desk("anna"), desk("bruno"), desk("estraneo")));
        admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, group));
    }
    const auto address = [&](const QString& role) {
        return test::StoreHome::clusterAddress() + QStringLiteral(" user=%1 dbname=%2").arg(role, database);
    };
    QTemporaryDir dir;
    const auto home = [&](const QString& role) {
        const QString path = dir.filePath(role);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(textfile::writeLines(path + QStringLiteral("/archivio"), {address(role)}));
        return QStringList{QStringLiteral("--home"), path};
    };
    const QString first = dir.filePath(QStringLiteral("prima"));
    ASSERT_EQ(runLine({QStringLiteral("--home"), first, QStringLiteral("demo")}).status, Done);
    ASSERT_EQ(runLine({QStringLiteral("--home"), first, QStringLiteral("migrate"), QStringLiteral("--to"),
                       address(desk("anna"))})
                  .status,
              Done);
    const QString csv = dir.filePath(QStringLiteral("uno.csv"));
    ASSERT_TRUE(textfile::writeLines(csv, {QStringLiteral("Nome;Cognome;Cellulare;Posta elettronica"),
                                           QStringLiteral("Zeno;Zeta;3330000000;")}));
    EXPECT_EQ(runLine(home(desk("bruno")) +
                      QStringList{QStringLiteral("import-csv"), csv, QStringLiteral("--book=Clienti")})
                  .out,
              QStringLiteral("1\n"));
    EXPECT_EQ(runLine(home(desk("anna")) + QStringList{QStringLiteral("books")}).out,
              QStringLiteral("Principale\nClienti\n"));

    const Outcome outsider = runLine(home(desk("estraneo")) + QStringList{QStringLiteral("store")});
    EXPECT_EQ(outsider.status, Failed);
    const QStringList lines = outsider.out.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << outsider.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Archivio: PostgreSQL")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Server: PostgreSQL")));
    EXPECT_EQ(lines[2], QStringLiteral("Stato: non risponde"));
    EXPECT_TRUE(outsider.err.contains(QStringLiteral("permission denied for table elenco")))
        << outsider.err.toStdString();
}
