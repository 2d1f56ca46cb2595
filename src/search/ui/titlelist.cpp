#include "search/ui/titlelist.h"
#include "common/database.h"
#include "common/ui/lazyrowsmodel.h"
#include "search/titlesearch.h"

#include <memory>

namespace korvel::search {

static_assert(TitleSearch::kPageSize >= LazyRowsModel::pageSize(), "a page of the list is read in one statement");

QStringList TitleList::headers()
{
    return QStringLiteral("控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期").split(QLatin1Char('|'));
}

void TitleList::setUp(LazyRowsModel *model)
{
    model->setHeaders(headers());
    model->setAlignment(Qt::AlignCenter);
    model->setBlankRowWhenEmpty(true);
}

bool TitleList::start(LazyRowsModel *model, Connection &&conn, const QString &setting, const TitleCondition &condition,
                      const QString &orderby, QString *error)
{
    auto reader = std::make_shared<TitleIdReader>();
    if (!reader->open(std::move(conn), condition, orderby, error))
        return false;
    LazyRowsModel::KeyedList list;
    list.readKeys = [reader](int n, std::vector<qint64> *ids, std::vector<LazyRowsModel::Row> *, bool *atEnd, QString *e) {
        const bool ok = reader->read(n, ids, e);
        *atEnd = reader->atEnd();
        return ok;
    };
    list.readRows = [setting](const qint64 *ids, int count, std::vector<LazyRowsModel::Row> *rows, QString *e) {
        Connection c;
        QList<TitleRow> read;
        if (!c.open(setting)) {
            *e = c.errorText();
            return false;
        }
        if (!TitleSearch::readRows(c, ids, count, &read, e))
            return false;
        for (const TitleRow &r : std::as_const(read))
            rows->push_back({QString::number(r.zskid), r.isbn, r.bookname, r.author, r.callNumber, r.publisher,
                             r.present ? QString::number(r.copies) : QString(), r.catatime});
        return true;
    };
    list.unreadRow = [](qint64 id) { return LazyRowsModel::Row{QString::number(id)}; };
    if (!model->startKeyed(std::move(list), kFirstIds, kMaxIdsPerBatch)) {
        *error = model->errorText();
        return false;
    }
    return true;
}

} // namespace korvel::search
