// The SQLite wrappers: loading rows, column access, two connections.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/my_database.h"
#include "testsupport/test_paths.h"

namespace {

using store::DatabaseKind;
using store::TMyDatabase;
using store::TMyQuery;

class MyQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db1.SetFileName((dir / "t.db3").string());
        db2.SetFileName((dir / "t.db3").string());
        ASSERT_TRUE(db1.SetKind(DatabaseKind::SQLite)) << db1.LastError();
        ASSERT_TRUE(db2.SetKind(DatabaseKind::SQLite)) << db2.LastError();
        exec("CREATE TABLE Items (id INTEGER PRIMARY KEY, n INTEGER, f FLOAT, t TEXT)");
    }
    void exec(const std::string& text, std::vector<store::SqlValue> params = {}) {
        q1.SetStatement(text, std::move(params));
        ASSERT_TRUE(q1.ExecSQL()) << q1.LastError();
    }

    testsupport::TempDir dir;
    TMyDatabase db1, db2;
    TMyQuery q1{db1}, q2{db2};
};

TEST_F(MyQueryTest, LoadsRowsAndConvertsColumns) {
    exec("insert into items (n,f,t) values (?,?,?)", {std::int64_t{-5}, 2.5, std::string("12x")});
    exec("insert into items (n,f,t) values (NULL,12.0,'2024-03-05 07:08:09')");

    // Lines are joined; line breaks inside a line become blanks too.
    q1.SQL().clear();
    q1.Params().clear();
    q1.SQL().push_back("select *\r\nfrom items");
    q1.SQL().push_back("order by id  ");
    ASSERT_TRUE(q1.Open()) << q1.LastError();
    EXPECT_EQ(q1.RecordCount(), 2u);
    ASSERT_FALSE(q1.Eof());
    EXPECT_EQ(q1.AsInteger("N"), -5);  // column names without letter case
    EXPECT_EQ(q1.AsString("n"), "-5");
    EXPECT_EQ(q1.AsFloat("f"), 2.5);
    EXPECT_EQ(q1.AsString("f"), "2.5");
    EXPECT_EQ(q1.AsInteger("t"), 12);
    EXPECT_EQ(q1.AsString("t"), "12x");
    EXPECT_EQ(q1.AsString("nope"), "");
    q1.Next();
    EXPECT_TRUE(q1.IsNull("n"));
    EXPECT_EQ(q1.AsInteger("n"), 0);
    EXPECT_EQ(q1.AsString("f"), "12.0");
    EXPECT_EQ(q1.AsDateTime("t"), (common::DateTime{2024, 3, 5, 7, 8, 9}));
    q1.Next();
    EXPECT_TRUE(q1.Eof());
    q1.Next();  // stays past the end
    EXPECT_TRUE(q1.Eof());
    EXPECT_EQ(q1.AsInteger("n"), 0);

    // An empty result is at its end at once.
    q1.SetStatement("select * from items where id=?", {std::int64_t{99}});
    ASSERT_TRUE(q1.Open());
    EXPECT_TRUE(q1.Eof());
}

TEST_F(MyQueryTest, RefusesWhatWouldBeUnsafeOrWrong) {
    q1.SetStatement("select 1; drop table items");
    EXPECT_FALSE(q1.Open());
    q1.SetStatement("select ?");  // a placeholder without its value
    EXPECT_FALSE(q1.Open());
    q1.SetStatement("select * from missing");
    EXPECT_FALSE(q1.Open());
    EXPECT_NE(q1.LastError(), "");
    EXPECT_TRUE(q1.Eof());
    EXPECT_EQ(q1.TableExists("items"), true);  // still there

    EXPECT_EQ(q1.TableExists("ITEMS"), true);
    EXPECT_EQ(q1.TableExists("other"), false);

    TMyDatabase unnamed;
    EXPECT_FALSE(unnamed.SetKind(DatabaseKind::SQLite));
    TMyDatabase nowhere;
    nowhere.SetFileName((dir / "no" / "such" / "x.db3").string());
    EXPECT_FALSE(nowhere.SetKind(DatabaseKind::SQLite));
    TMyQuery closed(nowhere);
    EXPECT_FALSE(closed.Open());
    EXPECT_FALSE(closed.TableExists("items").has_value());
}

// The loop of one connection walks its rows while the other connection
// writes. SQLite answers "busy" at once when a lock is held (no busy wait is
// set), so a query that kept its statement open would make the update fail.
TEST_F(MyQueryTest, UpdateThroughSecondConnectionWhileWalkingFirst) {
    for (int i = 0; i < 5; ++i) exec("insert into items (n) values (?)", {std::int64_t{i}});

    // Control: a statement left open on the first connection does block.
    {
        sqlite3_stmt* open = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db1.Handle(), "select * from items", -1, &open, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(open), SQLITE_ROW);
        q2.SetStatement("update items set n=n+100 where id=1");
        EXPECT_FALSE(q2.ExecSQL());
        sqlite3_finalize(open);
    }

    q1.SetStatement("select id from items order by id");
    ASSERT_TRUE(q1.Open());
    int walked = 0;
    for (; !q1.Eof(); q1.Next(), ++walked) {
        q2.SetStatement("update items set n=? where id=?",
                        {std::int64_t{1000 + walked}, q1.AsInteger("id")});
        ASSERT_TRUE(q2.ExecSQL()) << q2.LastError();
        EXPECT_EQ(q2.ChangedRows(), 1);
    }
    EXPECT_EQ(walked, 5);
    q2.SetStatement("select sum(n) as s from items");
    ASSERT_TRUE(q2.Open());
    EXPECT_EQ(q2.AsInteger("s"), 1000 + 1001 + 1002 + 1003 + 1004);
}

}  // namespace
