// Several seats on one store: each seat is a store object with a connection of
// its own, as two desks would have.
#include "store/bookstorage.h"
#include "store/pgconnection.h"
#include "store/pgstore.h"
#include "store/recordset.h"
#include "store/storeerror.h"
#include "store/transaction.h"
#include "tests/store/storehome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace parlix;
using test::Backend;

namespace {

void append(const std::shared_ptr<Database>& db, const QString& table, const QStringList& fields,
            const QStringList& values)
{
    Recordset rs(db, queries::wholeTable(table));
    rs.addNew();
    for (int i = 0; i < fields.size(); ++i)
        rs.setField(fields[i], values[i]);
    rs.update();
}

QStringList column(const std::shared_ptr<Database>& db, const QString& table, QStringView field)
{
    QStringList values;
    for (Recordset rs(db, queries::wholeTable(table)); !rs.eof(); rs.moveNext())
        values << rs.field(field);
    return values;
}

StoreError::Code failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& e) {
        return e.code();
    }
    ADD_FAILURE() << "no StoreError";
    return StoreError::Code::Engine;
}

class SeatsTest : public ::testing::TestWithParam<Backend>
{
protected:
    test::StoreHome home{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BothStores, SeatsTest, ::testing::Values(Backend::Files, Backend::Postgres),
                         [](const auto& info) { return test::backendName(info.param); });

// Rows are found by number, but changed and deleted by their own key: one
// seat's edit never lands on the row another seat deleted, and the other way.
TEST_P(SeatsTest, EditAndDeleteOfDifferentRowsWithTheSameNumber)
{
    const auto book = home.openBook(QStringLiteral("Principale"));
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("cellulare")};
    append(book, QStringLiteral("rubrica"), fields, {QStringLiteral("Primo"), QStringLiteral("333")});
    append(book, QStringLiteral("rubrica"), fields, {QStringLiteral("Secondo"), QStringLiteral("333")});

    const auto other = home.seat()->open(home.bookPath(QStringLiteral("Principale")));
    Recordset editor(book, queries::contactByNumber(QStringLiteral("333")));
    editor.moveNext(); // on "Secondo"
    Recordset remover(other, queries::contactByNumber(QStringLiteral("333")));
    ASSERT_EQ(remover.field(u"cognome"), QStringLiteral("Primo"));
    remover.deleteCurrent();
    editor.edit();
    editor.setField(u"cognome", QStringLiteral("Secondo bis"));
    editor.update();

    EXPECT_EQ(column(book, QStringLiteral("rubrica"), u"cognome"),
              QStringList{QStringLiteral("Secondo bis")});
}

// Two seats sending at once each write their own rows of inviati.
TEST_P(SeatsTest, SimultaneousBatchesEachWriteTheirOwnRows)
{
    constexpr int perSeat = 40;
    const auto batch = [&](const QString& seatName) {
        const auto db = home.seat()->open(home.bookPath(QStringLiteral("Principale")));
        for (int i = 0; i < perSeat; ++i) {
            append(db, QStringLiteral("inviati"),
                   {QStringLiteral("cognome"), QStringLiteral("cellulare"), QStringLiteral("Data"),
                    QStringLiteral("Testo")},
                   {seatName, QString::number(i), QStringLiteral("07/12/2026 10:00:00"),
                    QStringLiteral("ciao")});
        }
    };
    std::thread first(batch, QStringLiteral("A"));
    std::thread second(batch, QStringLiteral("B"));
    first.join();
    second.join();
    const QStringList seats =
        column(home.openBook(QStringLiteral("Principale")), QStringLiteral("inviati"), u"cognome");
    EXPECT_EQ(seats.size(), 2 * perSeat);
    EXPECT_EQ(seats.count(QStringLiteral("A")), perSeat);
    EXPECT_EQ(seats.count(QStringLiteral("B")), perSeat);
}

// Book names are data: quotes, blanks and accents make books like any other.
TEST_P(SeatsTest, BookNamesWithQuotesBlanksAndAccentsAreBooksLikeAnyOther)
{
    BookStorage& books = home.store->books();
    for (const QString& name :
         {QStringLiteral("D'Angelo"), QStringLiteral("Casa al mare"), QStringLiteral("Perché"),
          QStringLiteral("Il \"Vecchio\""), QStringLiteral("x; DROP SCHEMA public")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(books.exists(name));
        books.create(name)->finish();
        EXPECT_TRUE(books.exists(name));
        append(home.openBook(name), QStringLiteral("rubrica"), {QStringLiteral("cognome")}, {name});
        const QString renamed = name + QStringLiteral(" 2");
        books.rename(name, renamed, {})->finish();
        EXPECT_FALSE(books.exists(name));
        EXPECT_EQ(column(home.openBook(renamed), QStringLiteral("rubrica"), u"cognome"), QStringList{name});
        EXPECT_EQ(failure([&] { books.create(renamed)->finish(); }), StoreError::Code::Exists);
        books.drop(renamed, {})->finish();
        EXPECT_FALSE(books.exists(renamed));
        EXPECT_EQ(failure([&] { home.openBook(renamed); }), StoreError::Code::CannotOpen);
    }
    // Principale and the list are untouched.
    EXPECT_EQ(column(home.store->open(home.path(QStringLiteral("elenco.mdb"))), QStringLiteral("elenco"),
                     u"Rubrica"),
              QStringList{QStringLiteral("Principale")});
}

class SharedStoreTest : public ::testing::Test
{
protected:
    test::StoreHome home{Backend::Postgres};

    std::shared_ptr<Database> list(Store& store)
    {
        return store.open(home.path(QStringLiteral("elenco.mdb")));
    }
};

// Creating a book is one transaction of the schema and the list's row; a
// second seat creating the same name at the same moment waits for the first
// and is then told the name exists, whether it typed the same case or not.
TEST_F(SharedStoreTest, SameBookCreatedByTwoSeatsAtOnceOneWins)
{
    for (const QString& second : {QStringLiteral("Casa"), QStringLiteral("CASA")}) {
        SCOPED_TRACE(second.toStdString());
        const auto seatA = home.seat();
        const auto listA = list(*seatA);
        auto transaction = std::make_unique<Transaction>(*listA);
        seatA->books().create(QStringLiteral("Casa"))->finish();
        append(listA, QStringLiteral("elenco"), {QStringLiteral("Rubrica")}, {QStringLiteral("Casa")});

        StoreError::Code code = StoreError::Code::Engine;
        bool secondDone = false;
        std::thread seatB([&] {
            const auto store = home.seat();
            const auto listB = list(*store);
            code = failure([&] {
                Transaction mine(*listB);
                store->books().create(second)->finish();
                append(listB, QStringLiteral("elenco"), {QStringLiteral("Rubrica")}, {second});
                mine.commit();
            });
            secondDone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(secondDone); // waiting for the first seat
        transaction->commit();
        seatB.join();
        EXPECT_EQ(code, StoreError::Code::Exists);
        EXPECT_EQ(column(list(*home.store), QStringLiteral("elenco"), u"Rubrica"),
                  QStringList({QStringLiteral("Principale"), QStringLiteral("Casa")}));
        EXPECT_FALSE(home.store->books().exists(QStringLiteral("CASA")));

        Transaction cleanup(*listA);
        Recordset casa(listA, queries::bookByName(QStringLiteral("Casa")));
        casa.deleteCurrent();
        seatA->books().drop(QStringLiteral("Casa"), {})->finish();
        cleanup.commit();
    }
}

// The server ending the session in the middle of a transaction: the user is
// told in Italian, nothing of the transaction is kept, and the next action
// connects again.
TEST_F(SharedStoreTest, ADroppedConnectionIsReportedKeepsNothingAndReconnects)
{
    auto* shared = dynamic_cast<PgStore*>(home.store.get());
    ASSERT_NE(shared, nullptr);
    const auto book = home.openBook(QStringLiteral("Principale"));
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("cellulare")};
    try {
        Transaction transaction(*book);
        append(book, QStringLiteral("rubrica"), fields, {QStringLiteral("Mezzo"), QStringLiteral("1")});
        PgConnection admin(home.address);
        admin.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(shared->connection().backendPid()));
        append(book, QStringLiteral("rubrica"), fields, {QStringLiteral("Resto"), QStringLiteral("2")});
        transaction.commit();
        FAIL() << "the transaction went on without its connection";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), StoreError::Code::ConnectionLost);
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Il collegamento con l'archivio condiviso si è interrotto")))
            << e.message().toStdString();
    }
    const auto again = home.openBook(QStringLiteral("Principale"));
    EXPECT_EQ(column(again, QStringLiteral("rubrica"), u"cognome"), QStringList());
    append(again, QStringLiteral("rubrica"), fields, {QStringLiteral("Dopo"), QStringLiteral("3")});
    EXPECT_EQ(column(home.seat()->open(home.bookPath(QStringLiteral("Principale"))),
                     QStringLiteral("rubrica"), u"cognome"),
              QStringList{QStringLiteral("Dopo")});
}

// An empty database gets the list with "Principale", its schema and the
// template once, however many seats start on it.
TEST_F(SharedStoreTest, AnEmptyDatabaseGetsTheInitialLayoutOnce)
{
    for (int i = 0; i < 2; ++i)
        home.seat()->prepare();
    EXPECT_EQ(column(list(*home.store), QStringLiteral("elenco"), u"Rubrica"),
              QStringList{QStringLiteral("Principale")});
    EXPECT_TRUE(home.store->books().exists(QStringLiteral("Principale")));
    EXPECT_EQ(
        home.store->open(home.path(QStringLiteral("rubrica_base.mdb")))->fields(QStringLiteral("rubrica")),
        QStringList({QStringLiteral("Nome"), QStringLiteral("cognome"), QStringLiteral("cellulare"),
                     QStringLiteral("email"), QStringLiteral("icona")}));
    // A book found with another case, as book files are.
    EXPECT_NO_THROW(home.openBook(QStringLiteral("principale")));
    EXPECT_EQ(failure([&] { home.openBook(QStringLiteral("Manca")); }), StoreError::Code::CannotOpen);
    EXPECT_EQ(failure([&] { home.store->open(home.path(QStringLiteral("altro.mdb"))); }),
              StoreError::Code::CannotOpen);
}

TEST(SharedStoreAddress, RefusesPasswordsAndNamesWhatItCannotUse)
{
    struct Case
    {
        const char* address;
        const char* problem; // start of the message, "" when usable
    };
    const Case cases[] = {
        {"postgresql://parlix@server/ufficio", ""},
        {"host=server dbname=ufficio user=parlix", ""},
        {"postgresql://parlix:segreta@server/ufficio",
         "L'indirizzo dell'archivio non deve contenere la password"},
        {"host=server password=segreta", "L'indirizzo dell'archivio non deve contenere la password"},
        {"host=server nonesiste=1", "Indirizzo dell'archivio non valido"},
    };
    for (const Case& c : cases) {
        const QString problem = PgConnection::conninfoProblem(QString::fromUtf8(c.address));
        EXPECT_EQ(problem.left(qsizetype(qstrlen(c.problem))), QString::fromUtf8(c.problem)) << c.address;
        EXPECT_EQ(problem.isEmpty(), !*c.problem) << c.address;
    }
    const auto store = Store::postgres(QStringLiteral("host=/nonesiste password=x"), QStringLiteral("/tmp"));
    EXPECT_EQ(failure([&] { store->open(QStringLiteral("/tmp/elenco.mdb")); }), StoreError::Code::CannotOpen);
}

} // namespace
