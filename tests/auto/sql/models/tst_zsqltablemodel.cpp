#include "sql/models/zsqltablemodel.h"

#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlindex.h"
#include "auto/sql/models/sqlfixture.h"

namespace {

// Reaches the protected statement builders.
class Model : public ZSqlTableModel
{
public:
    explicit Model(ZSqlDatabase db) : ZSqlTableModel(nullptr, db) {}
    using ZSqlTableModel::orderByClause;
    using ZSqlTableModel::selectStatement;
};

// Counts the model's notifications.
struct Signals
{
    explicit Signals(ZSqlTableModel *m)
    {
        ZObject::connect(m, &ZAbstractItemModel::modelReset, [this] { ++resets; });
        ZObject::connect(m, &ZAbstractItemModel::dataChanged,
                         [this](const ZModelIndex &, const ZModelIndex &, const ZVector<int> &) { ++data; });
        ZObject::connect(m, &ZAbstractItemModel::headerDataChanged,
                         [this](Zo::Orientation, int, int) { ++headers; });
        ZObject::connect(m, &ZAbstractItemModel::rowsRemoved,
                         [this](const ZModelIndex &, int, int) { ++removed; });
        ZObject::connect(m, &ZSqlTableModel::beforeUpdate, [this](int, ZSqlRecord &) { ++updates; });
        ZObject::connect(m, &ZSqlTableModel::beforeInsert, [this](ZSqlRecord &) { ++inserts; });
        ZObject::connect(m, &ZSqlTableModel::beforeDelete, [this](int) { ++deletes; });
    }
    int resets = 0, data = 0, headers = 0, removed = 0, updates = 0, inserts = 0, deletes = 0;
};

class TableModel : public SqlFile
{
protected:
    void SetUp() override
    {
        open();
        exec("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT UNIQUE)");
        exec("INSERT INTO person VALUES (1, 'ann'), (2, 'bob'), (3, 'cy'), (4, 'dee')");
    }
    std::unique_ptr<Model> person(ZSqlTableModel::EditStrategy strategy)
    {
        auto m = std::make_unique<Model>(db);
        m->setEditStrategy(strategy);
        m->setTable(L("person"));
        EXPECT_TRUE(m->select()) << m->lastError().text().toStdString();
        return m;
    }
    std::string names() { return python("SELECT id, name FROM person ORDER BY id"); }
    static ZString text(const ZSqlTableModel &m, int row, int column)
    {
        return m.data(m.index(row, column)).toString();
    }
};

TEST_F(TableModel, SubmitPerRowWritesOneUpdateAndReadsTheRowBack)
{
    auto m = person(ZSqlTableModel::SubmitPerRow);
    Signals s(m.get());
    ASSERT_TRUE(m->setData(m->index(0, 1), L("anna")));
    EXPECT_EQ(text(*m, 0, 1), L("anna"));
    EXPECT_TRUE(m->isDirty());
    EXPECT_TRUE(m->isDirty(m->index(0, 1)));
    EXPECT_FALSE(m->isDirty(m->index(0, 0)));
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Zo::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Zo::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(1, 1), L("x")));
    EXPECT_EQ(s.data, 1);
    EXPECT_EQ(names(), "1|'ann'\n2|'bob'\n3|'cy'\n4|'dee'\n");

    driver->texts.clear();
    ASSERT_TRUE(m->submit()) << m->lastError().text().toStdString();
    // Only the changed column is set; the row is found by its key; the read-back uses literals.
    ASSERT_GE(driver->texts.size(), 3u);
    EXPECT_EQ(driver->texts[0], "UPDATE person SET \"name\"=?");
    EXPECT_EQ(driver->texts[1], "WHERE \"id\" = ?");
    EXPECT_EQ(driver->texts[2], "WHERE \"id\" = 1");
    EXPECT_EQ(m->query().lastQuery(), L("SELECT \"id\", \"name\" FROM person"));
    EXPECT_EQ(s.updates, 1);
    EXPECT_EQ(s.headers, 1);
    EXPECT_FALSE(m->isDirty());
    EXPECT_TRUE(m->flags(m->index(1, 1)) & Zo::ItemIsEditable);
    EXPECT_EQ(names(), "1|'anna'\n2|'bob'\n3|'cy'\n4|'dee'\n");
    // Rows without changes still come from the open select after the write.
    EXPECT_EQ(text(*m, 3, 1), L("dee"));
}

TEST_F(TableModel, WritesWhileTheSelectIsUnfinished)
{
    exec("WITH RECURSIVE c(x) AS (SELECT 5 UNION ALL SELECT x + 1 FROM c WHERE x < 400) "
         "INSERT INTO person SELECT x, 'p' || x FROM c");
    auto m = person(ZSqlTableModel::SubmitPerRow);
    ASSERT_TRUE(m->canFetchMore());
    ASSERT_TRUE(m->setData(m->index(0, 1), L("first")));
    ASSERT_TRUE(m->submit()) << m->lastError().text().toStdString();
    ASSERT_TRUE(m->setData(m->index(1, 1), L("second")));
    ASSERT_TRUE(m->submit()) << m->lastError().text().toStdString();
    while (m->canFetchMore())
        m->fetchMore();
    EXPECT_EQ(m->rowCount(), 400);
    EXPECT_EQ(text(*m, 399, 1), L("p400"));
    EXPECT_EQ(python("SELECT name FROM person WHERE id < 3 ORDER BY id"), "'first'\n'second'\n");
}

TEST_F(TableModel, UnchangedValuesAndOtherRolesAreNotEdits)
{
    auto m = person(ZSqlTableModel::SubmitPerRow);
    Signals s(m.get());
    EXPECT_TRUE(m->setData(m->index(1, 1), L("bob")));
    EXPECT_FALSE(m->setData(m->index(1, 1), L("bo"), Zo::DisplayRole));
    EXPECT_FALSE(m->setData(m->index(9, 1), L("bo")));
    EXPECT_EQ(s.data, 0);
    EXPECT_FALSE(m->isDirty());
}

TEST_F(TableModel, ManualRemovalAndInsertionShowMarksAndRevert)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    ASSERT_TRUE(m->removeRows(2, 1));
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(2, Zo::Vertical).toString(), L("!"));
    EXPECT_FALSE(m->flags(m->index(2, 1)) & Zo::ItemIsEditable);
    m->revertAll();
    EXPECT_NE(m->headerData(2, Zo::Vertical).toString(), L("!"));
    EXPECT_TRUE(m->flags(m->index(2, 1)) & Zo::ItemIsEditable);
    EXPECT_EQ(text(*m, 2, 1), L("cy"));

    ASSERT_TRUE(m->setData(m->index(3, 1), L("dora")));
    ASSERT_TRUE(m->insertRows(1, 1));
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->headerData(1, Zo::Vertical).toString(), L("*"));
    EXPECT_EQ(text(*m, 4, 1), L("dora"));
    EXPECT_TRUE(m->isDirty(m->index(4, 1)));
    EXPECT_EQ(text(*m, 2, 1), L("bob")); // query rows shift past the new one
    Signals s(m.get());
    m->revertRow(1);
    EXPECT_EQ(s.removed, 1);
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(text(*m, 3, 1), L("dora"));
    EXPECT_TRUE(m->isDirty(m->index(3, 1)));
    EXPECT_EQ(names(), "1|'ann'\n2|'bob'\n3|'cy'\n4|'dee'\n");
}

TEST_F(TableModel, ManualSubmitWritesEveryKindThenSelects)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    ASSERT_TRUE(m->setData(m->index(0, 1), L("ann's")));
    ASSERT_TRUE(m->removeRows(1, 2));
    ASSERT_TRUE(m->insertRows(4, 1));
    ASSERT_TRUE(m->setData(m->index(4, 0), 10));
    ASSERT_TRUE(m->setData(m->index(4, 1), L("eve")));
    Signals s(m.get());
    ASSERT_TRUE(m->submitAll()) << m->lastError().text().toStdString();
    EXPECT_EQ(s.updates, 1);
    EXPECT_EQ(s.deletes, 2);
    EXPECT_EQ(s.inserts, 1);
    EXPECT_EQ(s.resets, 1);
    EXPECT_FALSE(m->isDirty());
    EXPECT_EQ(names(), "1|\"ann's\"\n4|'dee'\n10|'eve'\n");
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(text(*m, 2, 1), L("eve"));
}

TEST_F(TableModel, ManualSubmitStopsAtTheFirstFailure)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    ASSERT_TRUE(m->setData(m->index(0, 1), L("amy")));
    ASSERT_TRUE(m->setData(m->index(1, 1), L("cy"))); // breaks the UNIQUE constraint
    ASSERT_TRUE(m->setData(m->index(3, 1), L("dan")));
    Signals s(m.get());
    EXPECT_FALSE(m->submitAll());
    EXPECT_TRUE(m->lastError().isValid());
    EXPECT_EQ(s.resets, 0);
    EXPECT_FALSE(m->isDirty(m->index(0, 1)));
    EXPECT_TRUE(m->isDirty(m->index(1, 1)));
    EXPECT_TRUE(m->isDirty(m->index(3, 1)));
    EXPECT_EQ(text(*m, 3, 1), L("dan"));
    EXPECT_EQ(names(), "1|'amy'\n2|'bob'\n3|'cy'\n4|'dee'\n");
}

TEST_F(TableModel, SubmitPerRowRefusesMoreThanOneRow)
{
    auto m = person(ZSqlTableModel::SubmitPerRow);
    EXPECT_FALSE(m->insertRows(0, 2));
    EXPECT_FALSE(m->removeRows(0, 2));
    ASSERT_TRUE(m->setData(m->index(0, 1), L("x")));
    EXPECT_FALSE(m->insertRows(0, 1));
    EXPECT_FALSE(m->removeRows(2, 1));
    m->revert();
    EXPECT_FALSE(m->isDirty());
    EXPECT_EQ(text(*m, 0, 1), L("ann"));
    ASSERT_TRUE(m->removeRows(2, 1));
    EXPECT_EQ(names(), "1|'ann'\n2|'bob'\n4|'dee'\n");
    // Until the next select the row stays, marked and empty.
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(2, Zo::Vertical).toString(), L("!"));
}

TEST_F(TableModel, SubmitPerFieldWritesEachEdit)
{
    auto m = person(ZSqlTableModel::SubmitPerField);
    ASSERT_TRUE(m->setData(m->index(1, 1), L("bo")));
    EXPECT_FALSE(m->isDirty());
    EXPECT_EQ(names(), "1|'ann'\n2|'bo'\n3|'cy'\n4|'dee'\n");
    // A failed write keeps the cell pending and locks the others.
    EXPECT_FALSE(m->setData(m->index(2, 1), L("ann")));
    EXPECT_TRUE(m->isDirty(m->index(2, 1)));
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Zo::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(2, 0)) & Zo::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(2, 1)) & Zo::ItemIsEditable);
    m->revertAll();
    EXPECT_EQ(text(*m, 2, 1), L("cy"));
}

TEST_F(TableModel, InsertFillsTheAutoValueFromTheLastInsertId)
{
    auto m = person(ZSqlTableModel::SubmitPerRow);
    int primed = 0;
    ZObject::connect(m.get(), &ZSqlTableModel::primeInsert, [&primed](int row, ZSqlRecord &rec) {
        EXPECT_EQ(row, 4);
        rec.setValue(1, L("primed"));
        rec.setGenerated(1, true);
        ++primed;
    });
    ASSERT_TRUE(m->insertRows(4, 1));
    EXPECT_EQ(primed, 1);
    driver->texts.clear();
    ASSERT_TRUE(m->submit()) << m->lastError().text().toStdString();
    ASSERT_FALSE(driver->texts.empty());
    EXPECT_EQ(driver->texts[0], "INSERT INTO person (\"name\") VALUES (?)");
    EXPECT_EQ(m->data(m->index(4, 0)).toInt(), 5);
    EXPECT_EQ(text(*m, 4, 1), L("primed"));
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(names(), "1|'ann'\n2|'bob'\n3|'cy'\n4|'dee'\n5|'primed'\n");
}

TEST_F(TableModel, RecordsAreMatchedByFieldName)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    ZSqlRecord rec;
    rec.append(ZSqlField(L("nope"), ZVariant::String));
    EXPECT_FALSE(m->setRecord(0, rec));
    EXPECT_FALSE(m->isDirty());

    ZSqlRecord named;
    named.append(ZSqlField(L("\"NAME\""), ZVariant::String));
    named.setValue(0, L("zed"));
    ASSERT_TRUE(m->setRecord(0, named));
    EXPECT_EQ(text(*m, 0, 1), L("zed"));
    const ZSqlRecord shown = m->record(0);
    EXPECT_TRUE(shown.isGenerated(1));
    EXPECT_FALSE(shown.isGenerated(0));

    EXPECT_FALSE(m->insertRecord(-1, rec));
    EXPECT_EQ(m->rowCount(), 4);
    ZSqlRecord row;
    row.append(ZSqlField(L("id"), ZVariant::Int));
    row.append(ZSqlField(L("name"), ZVariant::String));
    row.setValue(0, 7);
    row.setValue(1, L("gus"));
    ASSERT_TRUE(m->insertRecord(-1, row));
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->headerData(4, Zo::Vertical).toString(), L("*"));
    ASSERT_TRUE(m->submitAll()) << m->lastError().text().toStdString();
    EXPECT_EQ(names(), "1|'zed'\n2|'bob'\n3|'cy'\n4|'dee'\n7|'gus'\n");
}

TEST_F(TableModel, SelectStatementPiecesAndErrors)
{
    Model m(db);
    Signals s(&m);
    EXPECT_FALSE(m.select());
    EXPECT_EQ(m.lastError().driverText(), L("No table name given"));
    EXPECT_EQ(m.lastError().type(), ZSqlError::StatementError);
    EXPECT_EQ(s.resets, 0);

    m.setTable(L("missing"));
    EXPECT_EQ(m.lastError().driverText(), L("Unable to find table missing"));
    EXPECT_FALSE(m.select());

    m.setTable(L("person"));
    m.setSort(1, Zo::AscendingOrder);
    EXPECT_EQ(m.orderByClause(), L("ORDER BY person.\"name\" ASC"));
    m.setSort(-1, Zo::AscendingOrder);
    EXPECT_EQ(m.orderByClause(), ZString());
    m.setFilter(L("id > 2"));
    m.setSort(0, Zo::DescendingOrder);
    EXPECT_EQ(m.selectStatement(), L("SELECT \"id\", \"name\" FROM person WHERE id > 2 ORDER BY person.\"id\" DESC"));
    EXPECT_EQ(m.rowCount(), 0); // the filter alone reads nothing
    ASSERT_TRUE(m.select());
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(text(m, 0, 1), L("dee"));
    m.setFilter(L("id < 3"));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(text(m, 0, 1), L("bob"));

    // A failing select keeps the table's fields for the next try.
    m.setFilter(L("nosuchcolumn = 1"));
    EXPECT_TRUE(m.lastError().isValid());
    EXPECT_EQ(m.record().count(), 2);
    m.setFilter(ZString());
    EXPECT_TRUE(m.select());
    EXPECT_EQ(m.rowCount(), 4);
}

TEST_F(TableModel, RemovedColumnsLeaveTheSelect)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    EXPECT_FALSE(m->removeColumns(1, 2));
    EXPECT_FALSE(m->removeColumns(-1, 1));
    EXPECT_FALSE(m->removeColumns(0, 1, m->index(0, 0)));
    Signals s(m.get());
    ASSERT_TRUE(m->removeColumns(0, 1));
    EXPECT_EQ(s.resets, 1);
    EXPECT_EQ(m->columnCount(), 1);
    EXPECT_EQ(m->query().lastQuery(), L("SELECT \"name\" FROM person"));
    EXPECT_EQ(text(*m, 2, 0), L("cy"));
}

TEST_F(TableModel, RowDeletedElsewhereShowsAsRemovedAfterReadBack)
{
    auto m = person(ZSqlTableModel::SubmitPerRow);
    exec("DELETE FROM person WHERE id = 2");
    ASSERT_TRUE(m->selectRow(1));
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(1, Zo::Vertical).toString(), L("!"));
    EXPECT_FALSE(m->data(m->index(1, 1)).isValid());
    ASSERT_TRUE(m->select());
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(TableModel, PreparedUpdatesBindValueThenKey)
{
    auto m = person(ZSqlTableModel::SubmitManually);
    ASSERT_TRUE(m->setData(m->index(0, 1), L("a2")));
    ASSERT_TRUE(m->setData(m->index(2, 1), L("c2")));
    driver->texts.clear();
    ASSERT_TRUE(m->submitAll()) << m->lastError().text().toStdString();
    ASSERT_EQ(driver->texts.size(), 4u);
    EXPECT_EQ(driver->texts[0], driver->texts[2]);
    EXPECT_EQ(names(), "1|'a2'\n2|'bob'\n3|'c2'\n4|'dee'\n");
}

// A table without a key is matched on all columns, nulls with IS NULL.
class Keyless : public SqlFile, public ::testing::WithParamInterface<bool>
{
};

TEST_P(Keyless, RowsAreMatchedOnEveryColumn)
{
    open(GetParam());
    exec("CREATE TABLE k (a INTEGER, b TEXT)");
    exec("INSERT INTO k VALUES (1, NULL), (1, 'x'), (2, NULL)");
    ZSqlTableModel m(nullptr, db);
    m.setEditStrategy(ZSqlTableModel::SubmitManually);
    m.setTable(L("k"));
    ASSERT_TRUE(m.select());
    ASSERT_TRUE(m.setData(m.index(0, 1), L("it's")));
    ASSERT_TRUE(m.removeRows(2, 1));
    driver->texts.clear();
    ASSERT_TRUE(m.submitAll()) << m.lastError().text().toStdString();
    ASSERT_EQ(driver->texts.size(), 4u);
    EXPECT_EQ(driver->texts[1], GetParam() ? "WHERE \"a\" = ? AND \"b\" IS NULL" : "WHERE \"a\" = 1 AND \"b\" IS NULL");
    EXPECT_EQ(python("SELECT a, b FROM k ORDER BY rowid"), "1|\"it's\"\n1|'x'\n");
}

INSTANTIATE_TEST_SUITE_P(PreparedAndLiteral, Keyless, ::testing::Bool());

TEST_F(SqlFile, HostileIdentifiersThroughEveryStatement)
{
    open();
    exec("CREATE TABLE \"order\" (\"a b\" INTEGER PRIMARY KEY, \"x\"\"y\" TEXT)");
    exec("INSERT INTO \"order\" VALUES (1, 'one'), (2, 'two')");
    Model m(db);
    m.setEditStrategy(ZSqlTableModel::SubmitManually);
    m.setTable(L("\"order\""));
    ASSERT_EQ(m.record().count(), 2);
    EXPECT_EQ(m.fieldIndex(L("x\"y")), 1);
    m.setSort(1, Zo::DescendingOrder);
    ASSERT_TRUE(m.select()) << m.lastError().text().toStdString();
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), L("two"));
    ASSERT_TRUE(m.setData(m.index(0, 1), L("deux")));
    ASSERT_TRUE(m.removeRows(1, 1));
    ASSERT_TRUE(m.insertRows(2, 1));
    ASSERT_TRUE(m.setData(m.index(2, 0), 3));
    ASSERT_TRUE(m.setData(m.index(2, 1), L("trois")));
    ASSERT_TRUE(m.submitAll()) << m.lastError().text().toStdString();
    EXPECT_EQ(python("SELECT \"a b\", \"x\"\"y\" FROM \"order\" ORDER BY 1"), "2|'deux'\n3|'trois'\n");
    EXPECT_EQ(m.rowCount(), 2);
}

} // namespace
