#pragma once
// Readers for the reader list: a few with chosen states, units and terms.
#include "readerfixture.h"

#include "common/dialect.h"

#include <QDate>

namespace korvel::test {

class ReaderListFixture : public ReaderFixture {
protected:
    // The server's day in these tests.
    static QDate today() { return QDate(2026, 3, 5); }

    // A reader issued on 2026-03-05; an invalid term stores none.
    void addReader(const QString &code, const QString &unit = QStringLiteral("一班"),
                   const QString &state = QStringLiteral("有效"), const QDate &term = QDate(2027, 3, 5),
                   const QString &name = QStringLiteral("李四"))
    {
        const Dialect d(backend());
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, sex, readerclass, readunit, paperdate, term, "
                            "readstatus, bookcount, orderbook) VALUES (?, ?, '女', '教师', ?, ?, ?, ?, 8, 0)"),
             {code, name, unit, d.dateParam(QDate(2026, 3, 5)), d.dateParam(term), state});
        exec(QStringLiteral("INSERT INTO dzkx (readercode, zhenghao) VALUES (?, 'X')"), {code});
    }

    // Makes the database refuse to UPDATE or DELETE the row of `code` in
    // `table` (a trigger on both backends).
    void forbidExisting(const QString &table, const QString &operation, const QString &code)
    {
        if (backend() == Backend::PostgreSQL) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION forbid_row() RETURNS trigger LANGUAGE plpgsql "
                                "AS 'begin raise exception ''forbidden''; end'"));
            exec(QStringLiteral("CREATE TRIGGER forbid_%1 BEFORE %2 ON %1 FOR EACH ROW "
                                "WHEN (OLD.readercode = '%3') EXECUTE FUNCTION forbid_row()")
                     .arg(table, operation, code));
        } else {
            exec(QStringLiteral("CREATE TRIGGER forbid_%1 BEFORE %2 ON %1 WHEN OLD.readercode = '%3' "
                                "BEGIN SELECT RAISE(ABORT, 'forbidden'); END")
                     .arg(table, operation, code));
        }
    }

    QString stored(const QString &column, const QString &code)
    {
        return scalar(QStringLiteral("SELECT %1 FROM dzk WHERE readercode = ?").arg(column), {code}).toString();
    }
};

} // namespace korvel::test
