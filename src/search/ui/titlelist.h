#pragma once
#include "common/querybuilder.h"
#include "search/titlesearch.h"

#include <QString>
#include <QStringList>

namespace korvel {
class Connection;
class LazyRowsModel;
}

namespace korvel::search {

// The result list of the catalogue search in a LazyRowsModel: the ids of
// the listed titles (TitleIdReader), their rows read a page at a time
// (TitleSearch::readRows) on connections opened on the setting.
struct TitleList {
    // The column headers "控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期".
    static QStringList headers();
    // The ids read at once; the batches after it grow to kMaxIdsPerBatch.
    static constexpr int kFirstIds = 256;
    static constexpr int kMaxIdsPerBatch = 65536;
    // Gives model the list's columns, centred cells and one blank row for
    // an empty list.
    static void setUp(LazyRowsModel *model);
    // Shows the titles of condition in orderby (see TitleIdReader), their
    // ids read on conn (taken over): the first kFirstIds now, the rest while
    // the event loop runs. False with *error when the first read fails; the
    // model then stays as it was.
    static bool start(LazyRowsModel *model, Connection &&conn, const QString &setting, const TitleCondition &condition,
                      const QString &orderby, QString *error);
};

} // namespace korvel::search
