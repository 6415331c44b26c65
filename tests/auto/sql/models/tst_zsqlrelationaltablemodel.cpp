#include "sql/models/zsqlrelationaltablemodel.h"

#include "sql/kernel/zsqldriver.h"
#include "auto/sql/models/sqlfixture.h"

#include <memory>

namespace {

class Model : public ZSqlRelationalTableModel
{
public:
    explicit Model(ZSqlDatabase db) : ZSqlRelationalTableModel(nullptr, db) {}
    using ZSqlRelationalTableModel::selectStatement;
};

// SQLite under names written as they stand, as in hand-written statements.
class PlainNamesDriver : public ZSQLiteDriver
{
public:
    ZString escapeIdentifier(const ZString &identifier, IdentifierType) const override { return identifier; }
    bool isIdentifierEscaped(const ZString &, IdentifierType) const override { return false; }
};

class Relational : public SqlFile
{
protected:
    void SetUp() override
    {
        open();
        exec("CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT)");
        exec("CREATE TABLE country (id INTEGER PRIMARY KEY, name TEXT)");
        exec("CREATE TABLE employee (id INTEGER PRIMARY KEY, name TEXT, city INTEGER, country INTEGER)");
        exec("INSERT INTO city VALUES (1, 'Oslo'), (2, 'Lima'), (3, 'Pune')");
        exec("INSERT INTO country VALUES (1, 'Norway'), (2, 'Peru')");
        exec("INSERT INTO employee VALUES (1, 'Ann', 1, 1), (2, 'Bob', 2, 2), (3, 'Al', 99, 1)");
    }
    std::unique_ptr<Model> employees(ZSqlDatabase on, ZSqlTableModel::EditStrategy strategy)
    {
        auto m = std::make_unique<Model>(on);
        m->setEditStrategy(strategy);
        m->setTable(L("employee"));
        m->setRelation(2, ZSqlRelation(L("city"), L("id"), L("name")));
        m->setRelation(3, ZSqlRelation(L("country"), L("id"), L("name")));
        return m;
    }
    static std::string show(const ZSqlTableModel &m, int row, int column)
    {
        return m.data(m.index(row, column)).toString().toStdString();
    }
};

TEST_F(Relational, StatementsJoinLabelAndOrder)
{
    ZSqlDatabase plain = ZSqlDatabase::addDatabase(new PlainNamesDriver, L("plain"));
    plain.setDatabaseName(ZString::fromStdString(path));
    ASSERT_TRUE(plain.open());
    {
        auto m = employees(plain, ZSqlTableModel::SubmitPerRow);
        const char *inner = "SELECT employee.id,employee.name,relTblAl_2.name AS city_name_3,relTblAl_3.name AS "
                            "country_name_2 FROM employee,city relTblAl_2,country relTblAl_3 WHERE "
                            "(employee.city=relTblAl_2.id AND employee.country=relTblAl_3.id)";
        EXPECT_EQ(m->selectStatement().toStdString(), inner);
        ASSERT_TRUE(m->select()) << m->lastError().text().toStdString();
        EXPECT_EQ(m->rowCount(), 2); // the inner join drops the employee of an unknown city
        EXPECT_EQ(show(*m, 1, 2), "Lima");
        EXPECT_EQ(show(*m, 1, 3), "Peru");

        m->setJoinMode(ZSqlRelationalTableModel::LeftJoin);
        m->setFilter(L("name LIKE 'A%'"));
        EXPECT_EQ(m->selectStatement().toStdString(),
                  "SELECT employee.id,employee.name,relTblAl_2.name AS city_name_3,relTblAl_3.name AS country_name_2 "
                  "FROM employee LEFT JOIN city relTblAl_2 ON employee.city=relTblAl_2.id LEFT JOIN country "
                  "relTblAl_3 ON employee.country=relTblAl_3.id WHERE (name LIKE 'A%')");
        m->setSort(2, Zo::DescendingOrder);
        EXPECT_TRUE(m->selectStatement().endsWith(L(" WHERE (name LIKE 'A%') ORDER BY relTblAl_2.name DESC")));
        m->setSort(0, Zo::AscendingOrder);
        EXPECT_TRUE(m->selectStatement().endsWith(L(" ORDER BY employee.id ASC")));
    }
    {
        // One relation whose display column is unique: no label, no WHERE.
        Model m(plain);
        m.setTable(L("employee"));
        m.setJoinMode(ZSqlRelationalTableModel::LeftJoin);
        m.setRelation(2, ZSqlRelation(L("main.city"), L("id"), L("name")));
        EXPECT_EQ(m.selectStatement().toStdString(),
                  "SELECT employee.id,employee.name,relTblAl_2.name AS city_name_2,employee.country FROM employee "
                  "LEFT JOIN main.city relTblAl_2 ON employee.city=relTblAl_2.id");
        m.setRelation(2, ZSqlRelation(L("main.country"), L("id"), L("id")));
        EXPECT_EQ(m.selectStatement().toStdString(),
                  "SELECT employee.id,employee.name,relTblAl_2.id AS country_id_2,employee.country FROM employee "
                  "LEFT JOIN main.country relTblAl_2 ON employee.city=relTblAl_2.id");
        m.setRelation(2, ZSqlRelation(L("city"), L("id"), L("name")));
        m.setRelation(3, ZSqlRelation(L("country"), L("id"), L("NAME")));
        ASSERT_TRUE(m.select()) << m.lastError().text().toStdString();
        EXPECT_EQ(show(m, 2, 2), "");
        EXPECT_EQ(show(m, 2, 3), "Norway");
    }
    plain = ZSqlDatabase();
    ZSqlDatabase::removeDatabase(L("plain"));
}

TEST_F(Relational, RelationEntriesPerColumn)
{
    Model m(db);
    m.setTable(L("employee"));
    m.setRelation(-1, ZSqlRelation(L("city"), L("id"), L("name")));
    EXPECT_EQ(m.selectStatement(), L("SELECT \"id\", \"name\", \"city\", \"country\" FROM employee"));
    m.setRelation(5, ZSqlRelation(L("city"), L("id"), L("name")));
    EXPECT_TRUE(m.relation(5).isValid());
    EXPECT_FALSE(m.relation(4).isValid());
    EXPECT_EQ(m.relationModel(4), nullptr);
    EXPECT_FALSE(m.relation(9).isValid());
    EXPECT_EQ(m.relationModel(9), nullptr);
    EXPECT_EQ(m.relationModel(-1), nullptr);
    EXPECT_FALSE(ZSqlRelation(L("city"), L(""), L("name")).isValid());
}

TEST_F(Relational, EditsTakeKnownKeysAndShowTheirNames)
{
    auto m = employees(db, ZSqlTableModel::SubmitManually);
    m->setJoinMode(ZSqlRelationalTableModel::LeftJoin);
    ASSERT_TRUE(m->select()) << m->lastError().text().toStdString();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(show(*m, 0, 2), "Oslo");
    EXPECT_FALSE(m->setData(m->index(0, 2), 7));
    EXPECT_FALSE(m->isDirty());
    ASSERT_TRUE(m->setData(m->index(0, 2), 3));
    EXPECT_EQ(show(*m, 0, 2), "Pune");
    EXPECT_EQ(m->data(m->index(0, 2), Zo::EditRole).toInt(), 3);
    m->revertRow(0);
    EXPECT_EQ(show(*m, 0, 2), "Oslo");
    // Column 0 is never checked against the dictionary.
    m->setRelation(0, ZSqlRelation(L("city"), L("id"), L("name")));
    EXPECT_TRUE(m->setData(m->index(1, 0), 50));
    m->revertAll();

    ASSERT_TRUE(m->setData(m->index(0, 2), 2));
    ASSERT_TRUE(m->setData(m->index(1, 3), 1));
    ASSERT_TRUE(m->insertRows(3, 1));
    ASSERT_TRUE(m->setData(m->index(3, 1), L("Cy")));
    ASSERT_TRUE(m->setData(m->index(3, 2), 3));
    ASSERT_TRUE(m->setData(m->index(3, 3), 2));
    ASSERT_TRUE(m->submitAll()) << m->lastError().text().toStdString();
    EXPECT_EQ(python("SELECT id, name, city, country FROM employee ORDER BY id"),
              "1|'Ann'|2|1\n2|'Bob'|2|1\n3|'Al'|99|1\n4|'Cy'|3|2\n");
    EXPECT_EQ(show(*m, 3, 2), "Pune");
    EXPECT_EQ(show(*m, 3, 3), "Peru");
}

TEST_F(Relational, RemovedRowsShowKeysOrNamesByStrategy)
{
    exec("CREATE TRIGGER keep BEFORE DELETE ON employee BEGIN SELECT RAISE(ABORT, 'kept'); END");
    for (auto strategy : { ZSqlTableModel::SubmitPerRow, ZSqlTableModel::SubmitManually }) {
        auto m = employees(db, strategy);
        m->setJoinMode(ZSqlRelationalTableModel::LeftJoin);
        ASSERT_TRUE(m->select());
        const bool submitted = m->removeRows(1, 1);
        EXPECT_EQ(submitted, strategy == ZSqlTableModel::SubmitManually);
        EXPECT_EQ(m->headerData(1, Zo::Vertical).toString(), L("!"));
        // Rows hold what the select delivered, so a removed row's relation cell carries the
        // name. Without pending edits of their own, removed rows show it; under manual
        // submission the name is looked up as a key instead, which finds nothing...
        if (strategy != ZSqlTableModel::SubmitManually) {
            EXPECT_EQ(show(*m, 1, 2), "Lima");
            continue;
        }
        EXPECT_FALSE(m->setData(m->index(0, 2), L("Lima")));
        EXPECT_FALSE(m->data(m->index(1, 2)).isValid());
        // ...and enters it into the dictionary without a name, so it then passes the key check.
        EXPECT_TRUE(m->setData(m->index(0, 2), L("Lima")));
    }
}

TEST_F(Relational, RelatedModelsRereadAndStayWithTheirColumns)
{
    auto m = employees(db, ZSqlTableModel::SubmitManually);
    ASSERT_TRUE(m->select());
    ZSqlTableModel *cities = m->relationModel(2);
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(m->relationModel(2), cities);
    EXPECT_EQ(cities->rowCount(), 3);
    exec("INSERT INTO city VALUES (4, 'Kobe')");
    EXPECT_FALSE(m->setData(m->index(0, 2), 4));
    // A re-read of the related table refills the dictionary at once.
    ASSERT_TRUE(cities->select());
    EXPECT_TRUE(m->setData(m->index(0, 2), 4));
    EXPECT_EQ(show(*m, 0, 2), "Kobe");
    m->revertAll();

    // Growing and shrinking the list keeps each related model with its own column.
    ZSqlTableModel *countries = m->relationModel(3);
    m->setRelation(12, ZSqlRelation(L("city"), L("id"), L("name")));
    int gone = 0;
    ZObject::connect(cities, &ZObject::destroyed, [&gone] { ++gone; });
    ASSERT_TRUE(m->removeColumns(2, 1));
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(m->relationModel(2), countries);
    exec("INSERT INTO country VALUES (3, 'Chad')");
    ASSERT_TRUE(countries->select());
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_TRUE(m->setData(m->index(0, 2), 3));
    EXPECT_EQ(show(*m, 0, 2), "Chad");

    ZObject::connect(countries, &ZObject::destroyed, [&gone] { ++gone; });
    m->clear();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(m->relationModel(2), nullptr);
    m->setTable(L("employee"));
    m->setRelation(2, ZSqlRelation(L("city"), L("id"), L("name")));
    ZSqlTableModel *again = m->relationModel(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rowCount(), 4);
}

TEST_F(Relational, WritesUseTheTablesOwnColumnNames)
{
    auto m = employees(db, ZSqlTableModel::SubmitManually);
    ZSqlRecord seen;
    ZObject::connect(m.get(), &ZSqlTableModel::beforeUpdate, [&seen](int, ZSqlRecord &rec) { seen = rec; });
    ASSERT_TRUE(m->select());
    ASSERT_TRUE(m->setData(m->index(0, 3), 2));
    ASSERT_TRUE(m->submitAll()) << m->lastError().text().toStdString();
    ASSERT_EQ(seen.count(), 4);
    EXPECT_EQ(seen.fieldName(2), L("city"));
    EXPECT_EQ(seen.fieldName(3), L("country"));
    EXPECT_FALSE(seen.isGenerated(2));
    EXPECT_TRUE(seen.isGenerated(3));
    EXPECT_EQ(seen.value(3).toInt(), 2);
    EXPECT_EQ(python("SELECT country FROM employee WHERE id = 1"), "2\n");
}

TEST_F(Relational, RowWrittenPerRowIsReadBackThroughTheJoin)
{
    auto m = employees(db, ZSqlTableModel::SubmitPerRow);
    ASSERT_TRUE(m->select());
    ASSERT_TRUE(m->setData(m->index(0, 2), 3));
    EXPECT_TRUE(m->submit()) << m->lastError().text().toStdString();
    EXPECT_FALSE(m->isDirty());
    EXPECT_EQ(show(*m, 0, 2), "Pune");
    EXPECT_EQ(python("SELECT city FROM employee WHERE id = 1"), "3\n");
}

TEST_F(Relational, SlotsAndSignalsByName)
{
    auto m = employees(db, ZSqlTableModel::SubmitManually);
    EXPECT_STREQ(m->metaObject()->className(), "ZSqlRelationalTableModel");
    EXPECT_STREQ(m->metaObject()->superClass()->className(), "ZSqlTableModel");
    for (const char *signal : { "primeInsert(int,ZSqlRecord&)", "beforeInsert(ZSqlRecord&)",
                                "beforeUpdate(int,ZSqlRecord&)", "beforeDelete(int)" })
        EXPECT_GE(m->metaObject()->indexOfSignal(signal), 0) << signal;
    bool ok = false;
    ASSERT_TRUE(ZMetaObject::invokeMethod(m.get(), "select", Z_RETURN_ARG(bool, ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(m->setData(m->index(0, 1), L("Anne")));
    ASSERT_TRUE(ZMetaObject::invokeMethod(m.get(), "revertRow", Z_ARG(int, 0)));
    EXPECT_FALSE(m->isDirty());
    // The related model has no meta-object of its own.
    EXPECT_STREQ(m->relationModel(2)->metaObject()->className(), "ZSqlTableModel");
}

TEST_F(SqlFile, HostileIdentifiersThroughJoins)
{
    open();
    exec("CREATE TABLE \"x\"\"y\" (\"order\" INTEGER PRIMARY KEY, \"a b\" TEXT)");
    exec("CREATE TABLE \"order\" (id INTEGER PRIMARY KEY, \"a b\" INTEGER)");
    exec("INSERT INTO \"x\"\"y\" VALUES (1, 'one'), (2, 'two')");
    exec("INSERT INTO \"order\" VALUES (1, 1), (2, 2)");
    ZSqlRelationalTableModel m(nullptr, db);
    m.setEditStrategy(ZSqlTableModel::SubmitManually);
    m.setTable(L("\"order\""));
    m.setRelation(1, ZSqlRelation(L("\"x\"\"y\""), L("\"order\""), L("\"a b\"")));
    m.setSort(1, Zo::DescendingOrder);
    ASSERT_TRUE(m.select()) << m.lastError().text().toStdString();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), L("two"));
    ASSERT_TRUE(m.setData(m.index(0, 1), 1));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), L("one"));
    ASSERT_TRUE(m.removeRows(1, 1));
    ASSERT_TRUE(m.submitAll()) << m.lastError().text().toStdString();
    EXPECT_EQ(python("SELECT id, \"a b\" FROM \"order\""), "2|1\n");
}

} // namespace
