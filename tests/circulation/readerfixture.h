#pragma once
// Readers on the test database: one with a loan, loan history, a
// reservation and a fine, and a failure forced on one table's writes.
#include "support/dbtest.h"

#include <QStringList>

namespace korvel::test {

class ReaderFixture : public DbTest {
protected:
    // The tables that carry a reader's card number.
    static QStringList readerTables()
    {
        return {QStringLiteral("dzk"), QStringLiteral("dzkx"), QStringLiteral("jhsk"), QStringLiteral("jhslsk"),
                QStringLiteral("yyk"), QStringLiteral("fkk")};
    }

    // Reader `code` ("张三", 学生, 一班, one copy on loan) with a row in
    // each of readerTables().
    void addReaderWithHistory(const QString &code)
    {
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, sex, readerclass, readunit, paperdate, term, "
                            "bookcount, daycount, orderbook) VALUES (?, '张三', '男', '学生', '一班', '2026-03-05', "
                            "'2027-03-05', 5, 30, 1)"),
             {code});
        exec(QStringLiteral("INSERT INTO dzkx (readercode, zhenghaolx, zhenghao) VALUES (?, '学生证', 'S1')"), {code});
        exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES (?, 'B1')"), {code});
        exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode) VALUES (?, 'B0')"), {code});
        exec(QStringLiteral("INSERT INTO yyk (readercode, zskid) VALUES (?, 1)"), {code});
        exec(QStringLiteral("INSERT INTO fkk (readercode, barcode, yfmoney) VALUES (?, 'B0', 1.5)"), {code});
    }

    int count(const QString &table, const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE readercode = ?").arg(table), {code}).toInt();
    }

    // Makes the database refuse to write `code` into `table` (operation
    // INSERT or UPDATE): a trigger on SQLite, a check on PostgreSQL.
    void forbidReader(const QString &table, const QString &operation, const QString &code)
    {
        if (backend() == Backend::PostgreSQL)
            exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT forbid_%1 CHECK (readercode <> '%2')").arg(table, code));
        else
            exec(QStringLiteral("CREATE TRIGGER forbid_%1 BEFORE %2 ON %1 WHEN NEW.readercode = '%3' "
                                "BEGIN SELECT RAISE(ABORT, 'forbidden'); END")
                     .arg(table, operation, code));
    }
    void allowReaders(const QString &table)
    {
        if (backend() == Backend::PostgreSQL)
            exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT forbid_%1").arg(table));
        else
            exec(QStringLiteral("DROP TRIGGER forbid_%1").arg(table));
    }
};

} // namespace korvel::test
