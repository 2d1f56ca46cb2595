#include "periodicals/ui/serialbrowsers.h"
#include "periodicals/browserreports.h"
#include "periodicals/fieldkind.h"
#include "periodicals/ui/mainfrm.h"
#include "periodicals/ui/serialforms.h"
#include "periodicals/ui/yudingfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/storecall.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/uiseam.h"

#include <QKeyEvent>

namespace korvel::periodicals {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
} // namespace

Findfrm *newSerialFindfrm(QWidget *parent)
{
    const QString qk = QStringLiteral("qk"), qkfk = QStringLiteral("qkfk");
    return new Findfrm({{QStringLiteral("qk"), {qk}},
                        {QStringLiteral("qkfkbrower"), {qk, qkfk}},
                        {QStringLiteral("ysbrower"), {qk, qkfk}},
                        {QStringLiteral("wzbrower"), {qk, qkfk, QStringLiteral("qkcontent")}},
                        {QStringLiteral("qkgq"), {qk, QStringLiteral("qkgq")}}},
                       fieldKind, parent);
}

// The shared frame.

SerialBrowser::SerialBrowser(const QString &objectName, const QString &caption, QWidget *parent)
    : BrowseWindow(objectName, caption, parent)
{
}

void SerialBrowser::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderBy)
{
    std::optional<GridRows> rows;
    if (!withStore([&](SerialBrowseStore &s) { return bool(rows = query(s, iiWhere, iiOrderBy)); }))
        return;
    setGridRows(rows->headers, std::move(rows->rows));
    m_where = iiWhere;
    m_orderBy = iiOrderBy;
}

bool SerialBrowser::withStore(const std::function<bool(SerialBrowseStore &)> &fn)
{
    const std::optional<QString> error = storeCallError<SerialBrowseStore>(fn);
    if (error)
        unexpectedError(*error, this);
    return !error;
}

void SerialBrowser::find(const QString &doType)
{
    Findfrm *f = newSerialFindfrm(this);
    f->doType = doType;
    f->target = this;
    ui().execDialog(f);
    delete f;
}

void SerialBrowser::deleteSelected(
    const QString &line1, const QString &line2,
    const std::function<std::optional<DeletedRows>(SerialBrowseStore &, const QList<qint64> &)> &remove)
{
    if (!selectionHasKey())
        return;
    if (msgBox(line1 + QStringLiteral("\n\r") + line2, MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this)
        != MsgResult::Yes)
        return;
    const QStringList keys = selectedKeysBottomUp();
    const QList<qint64> ids = idsOf(keys);
    if (ids.isEmpty())
        return;
    std::optional<DeletedRows> done;
    if (!withStore([&](SerialBrowseStore &s) { return bool(done = remove(s, ids)); }))
        return;
    removeKeyRows(keys);
    tellGoneRows(*done, kPrompt, this);
}

void SerialBrowser::showReport(const Report &report, const std::optional<ReportData> &data)
{
    delete m_report;
    if (!data || data->rowCount() == 0)
        return;
    m_lastReport = report;
    m_lastData = *data;
    m_report = new ReportPreviewFrm(report, *data, this);
    m_report->setAttribute(Qt::WA_DeleteOnClose);
    m_report->show();
}

qint64 SerialBrowser::currentKey() const
{
    return keyCell(currentRow()).toLongLong();
}

Mainfrm *SerialBrowser::mainFrm() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *m = qobject_cast<Mainfrm *>(w))
            return m;
    return nullptr;
}

// 期刊订购浏览.

YuDingBrowerfrm::YuDingBrowerfrm(QWidget *parent)
    : SerialBrowser(QStringLiteral("YuDingBrowerfrm"), QStringLiteral("期刊订购浏览"), parent)
{
    const int F = kFlexible;
    setColumns(QStringLiteral("qkID|期刊名称|征订编号|ISSN号|出版社|期刊类型|期刊语种|订购期间|价 格|数 量|金 额|备  注|订购日期|订购员")
                   .split(QLatin1Char('|')),
               {0, F, 1100, 930, F, 930, 930, 1100, 930, 930, 930, 2400, 1100, 930}, 5920);
    addCommand(0, QStringLiteral("&F  查找"));
    addCommand(1, QStringLiteral("&M 显示明细"));
    addCommand(4, QStringLiteral("&D  删除"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setPopup({{QStringLiteral("查找"), 0}, {QStringLiteral("明细"), 1}, {QStringLiteral("删除"), 4},
              {QStringLiteral("关闭"), 2}, {QStringLiteral("打印"), 3}});
    setDetailsCommand(1);
    initGrid();
}

std::optional<GridRows> YuDingBrowerfrm::query(SerialBrowseStore &s, const SqlWhere &w, const QString &o)
{
    return s.subscriptions(w, o);
}

void YuDingBrowerfrm::runCommand(int index)
{
    switch (index) {
    case 0: find(QStringLiteral("qk")); break;
    case 1: showDetails(); break;
    case 2: close(); break;
    case 3: printSubscriptions(); break;
    case 4: deleteSubscriptions(); break;
    default: break;
    }
}

void YuDingBrowerfrm::showDetails()
{
    const qint64 key = currentKey();
    Mainfrm *main = mainFrm();
    if (key <= 0 || !main)
        return;
    const QString form = QStringLiteral("YuDingfrm");
    if (QWidget *open = main->openForm(form)) {
        // Closing asks about unsaved changes as the close box does.
        if (!open->close())
            return;
        delete open;
    }
    main->showSubscriptions();
    auto *f = qobject_cast<YuDingfrm *>(main->openForm(form));
    if (!f)
        return;
    f->setListFilter(m_where, m_orderBy);
    f->Rs().findForward(key);
    f->moveData();
}

void YuDingBrowerfrm::deleteSubscriptions()
{
    deleteSelected(QStringLiteral("是否确定删除所选订购资料？"),
                   QStringLiteral("该操作将删除所有与该征订资料有关的所有资料,是否继续?"),
                   [](SerialBrowseStore &s, const QList<qint64> &ids) { return s.deleteSubscriptions(ids); });
}

void YuDingBrowerfrm::printSubscriptions()
{
    std::optional<ReportData> data;
    if (withStore([&](SerialBrowseStore &s) { return bool(data = s.printSubscriptions(m_where, m_orderBy)); }))
        showReport(qkYDrep(), data);
}

// 期刊验收浏览.

YanShouBrowerfrm::YanShouBrowerfrm(QWidget *parent)
    : SerialBrowser(QStringLiteral("YanShouBrowerfrm"), QStringLiteral("期刊验收浏览"), parent)
{
    const int F = kFlexible;
    setColumns(QStringLiteral("qkID|期刊名称|出版社|期刊类型|期刊语种|订购期间|验收期数|验收册数").split(QLatin1Char('|')),
               {0, F, F, 930, 930, 930, 930, 930}, 4650);
    addCommand(0, QStringLiteral("&F  查找"));
    addCommand(1, QStringLiteral("&M 显示分刊"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setPopup({{QStringLiteral("查找"), 0}, {QStringLiteral("分刊"), 1}, {QStringLiteral("关闭"), 2},
              {QStringLiteral("打印"), 3}});
    setDetailsCommand(1);
    initGrid();
}

std::optional<GridRows> YanShouBrowerfrm::query(SerialBrowseStore &s, const SqlWhere &w, const QString &)
{
    return s.checkInTotals(w);
}

void YanShouBrowerfrm::runCommand(int index)
{
    switch (index) {
    case 0: find(QStringLiteral("qkfkbrower")); break;
    case 1:
        if (const qint64 key = currentKey(); key > 0)
            if (Mainfrm *main = mainFrm()) {
                main->showChild(QStringLiteral("qkfkBrowerfrm"));
                if (auto *child = qobject_cast<qkfkBrowerfrm *>(main->openForm(QStringLiteral("qkfkBrowerfrm")))) {
                    child->doQKidS = key;
                    child->loadGridData();
                }
            }
        break;
    case 2: close(); break;
    case 3: {
        std::optional<ReportData> data;
        if (withStore([&](SerialBrowseStore &s) { return bool(data = s.printCheckInTotals(m_where)); }))
            showReport(qkYSrep(), data);
        break;
    }
    default: break;
    }
}

// 期刊分刊浏览.

qkfkBrowerfrm::qkfkBrowerfrm(QWidget *parent, bool queryBrowser)
    : SerialBrowser(queryBrowser ? QStringLiteral("qkFKbrowerMXfrm") : QStringLiteral("qkfkBrowerfrm"),
                    QStringLiteral("期刊分刊浏览"), parent),
      m_query(queryBrowser)
{
    const int F = kFlexible;
    setColumns(QStringLiteral("fkid|期刊名称|期刊期数|出版社|期刊类型|馆藏地址|订购期间|验收册数|目  录|验收日期|验收员")
                   .split(QLatin1Char('|')),
               {0, F, 930, F, 930, 930, 930, 930, 930, 1100, 1100}, 7780);
    if (m_query)
        addCommand(5, QStringLiteral("&F  查找"));
    addCommand(0, QStringLiteral("&D  删除"));
    addCommand(1, QStringLiteral("&E  修改资料"));
    addCommand(4, QStringLiteral("&W  查看目录"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    QList<QPair<QString, int>> popup;
    if (m_query)
        popup << qMakePair(QStringLiteral("查找"), 5);
    popup << qMakePair(QStringLiteral("删除"), 0) << qMakePair(QStringLiteral("修改"), 1)
          << qMakePair(QStringLiteral("关闭"), 2) << qMakePair(QStringLiteral("打印"), 3)
          << qMakePair(QStringLiteral("目录"), 4);
    setPopup(popup);
    setDetailsCommand(1);
    if (m_query)
        initGrid();
}

void qkfkBrowerfrm::loadGridData()
{
    loadGridData({}, {});
}

std::optional<GridRows> qkfkBrowerfrm::query(SerialBrowseStore &s, const SqlWhere &w, const QString &o)
{
    if (!m_query)
        return s.issuesOf(doQKidS);
    return s.issues(w, o);
}

void qkfkBrowerfrm::runCommand(int index)
{
    switch (index) {
    case 0:
        deleteSelected(QStringLiteral("是否确定删除所选分刊资料？"),
                       QStringLiteral("该操作将删除所有与该分刊资料有关的所有资料,是否继续?"),
                       [](SerialBrowseStore &s, const QList<qint64> &ids) { return s.deleteIssues(ids); });
        break;
    case 1:
        if (const qint64 key = currentKey(); key > 0)
            if (Mainfrm *main = mainFrm())
                main->showEditWindowFor(QStringLiteral("YanShoufrm"), key);
        break;
    case 2: close(); break;
    case 3: {
        std::optional<ReportData> data;
        if (withStore([&](SerialBrowseStore &s) {
                return bool(data = s.printIssues(m_query ? 0 : doQKidS, m_where, m_orderBy));
            }))
            showReport(qkFKrep(), data);
        break;
    }
    case 4: {
        const qint64 key = currentKey();
        if (key > 0 && grid()->cellText(currentRow(), 8).toLongLong() > 0)
            if (Mainfrm *main = mainFrm()) {
                main->showChild(QStringLiteral("qkContentBrowerfrm"));
                if (auto *child = qobject_cast<qkContentBrowerfrm *>(main->openForm(QStringLiteral("qkContentBrowerfrm")))) {
                    child->doFKidS = key;
                    child->loadGridData();
                }
            }
        break;
    }
    case 5:
        if (m_query)
            find(QStringLiteral("ysbrower"));
        break;
    default: break;
    }
}

// 分刊目录浏览.

qkContentBrowerfrm::qkContentBrowerfrm(QWidget *parent, bool queryBrowser)
    : SerialBrowser(queryBrowser ? QStringLiteral("qkContentBrowerMXfrm") : QStringLiteral("qkContentBrowerfrm"),
                    QStringLiteral("分刊目录浏览"), parent),
      m_query(queryBrowser)
{
    const int F = kFlexible;
    setColumns(QStringLiteral("wzID|期刊名称|订购期间|期刊期数|栏  目|目  录|作  者|说  明").split(QLatin1Char('|')),
               {0, F, 930, 930, 930, 3000, 1100, F}, 6890);
    if (m_query) {
        addCommand(1, QStringLiteral("&F  查找"));
        addCommand(4, QStringLiteral("&M 修改目录"));
        addCommand(0, QStringLiteral("&D  删除"));
        setPopup({{QStringLiteral("查找"), 1}, {QStringLiteral("删除"), 0}, {QStringLiteral("关闭"), 2},
                  {QStringLiteral("打印"), 3}, {QStringLiteral("修改"), 4}});
    } else {
        addCommand(0, QStringLiteral("&D  删除"));
        addCommand(1, QStringLiteral("&M 修改目录"));
        setPopup({{QStringLiteral("删除"), 0}, {QStringLiteral("关闭"), 2}, {QStringLiteral("打印"), 3},
                  {QStringLiteral("修改"), 1}});
    }
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setDetailsCommand(editCommand());
    if (m_query)
        initGrid();
}

void qkContentBrowerfrm::loadGridData()
{
    loadGridData({}, {});
}

std::optional<GridRows> qkContentBrowerfrm::query(SerialBrowseStore &s, const SqlWhere &w, const QString &o)
{
    if (!m_query)
        return s.articlesOf(doFKidS);
    return s.articles(w, o);
}

bool qkContentBrowerfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The query browser's Delete key deletes the selection.
    if (m_query && watched == grid() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        runCommand(0);
        return true;
    }
    return SerialBrowser::eventFilter(watched, event);
}

void qkContentBrowerfrm::runCommand(int index)
{
    if (index == editCommand()) {
        if (const qint64 key = currentKey(); key > 0)
            if (Mainfrm *main = mainFrm())
                main->showEditWindowFor(QStringLiteral("contentfrm"), key);
        return;
    }
    switch (index) {
    case 0:
        deleteSelected(QStringLiteral("是否确定删除所选分刊目录资料？"),
                       QStringLiteral("该操作将永久删除所选目录资料,是否继续?(Y/N)"),
                       [](SerialBrowseStore &s, const QList<qint64> &ids) { return s.deleteArticles(ids); });
        break;
    case 1:
        if (m_query)
            find(QStringLiteral("wzbrower"));
        break;
    case 2: close(); break;
    case 3: {
        std::optional<ReportData> data;
        if (!withStore([&](SerialBrowseStore &s) {
                return bool(data = s.printArticles(m_query ? 0 : doFKidS, m_where, m_orderBy));
            }))
            break;
        if (m_query) {
            showReport(qkWZsplitRep(), data);
        } else {
            auto cell = [this](int c) { return grid()->cellText(0, c); };
            showReport(qkWZrep(cell(2) + QLatin1Char('/') + cell(3) + QStringLiteral("《") + cell(1)
                               + QStringLiteral("》目录")),
                       data);
        }
        break;
    }
    default: break;
    }
}

// 过期期刊装订浏览.

writeoffBrowerfrm::writeoffBrowerfrm(QWidget *parent)
    : SerialBrowser(QStringLiteral("writeoffBrowerfrm"), QStringLiteral("过期期刊装订浏览"), parent)
{
    const int F = kFlexible;
    setColumns(QStringLiteral("gqID|期刊名称|期刊类型|出版年份|装订月份|装订数量|备  注|装订藏址|装订日期|装 订 员")
                   .split(QLatin1Char('|')),
               {0, F, 930, 930, 1100, 930, F, 930, 1100, 1100}, 7020);
    addCommand(0, QStringLiteral("&F  查找"));
    addCommand(1, QStringLiteral("&M 显示明细"));
    addCommand(4, QStringLiteral("&D  删除"));
    addCommand(3, QStringLiteral("&P  打印"));
    addCommand(2, QStringLiteral("&X  关闭"));
    setPopup({{QStringLiteral("查找"), 0}, {QStringLiteral("删除"), 4}, {QStringLiteral("关闭"), 2},
              {QStringLiteral("打印"), 3}});
    setDetailsCommand(1);
    initGrid();
}

std::optional<GridRows> writeoffBrowerfrm::query(SerialBrowseStore &s, const SqlWhere &w, const QString &o)
{
    return s.bindings(w, o);
}

void writeoffBrowerfrm::runCommand(int index)
{
    switch (index) {
    case 0: find(QStringLiteral("qkgq")); break;
    case 1:
        if (const qint64 key = currentKey(); key > 0)
            if (Mainfrm *main = mainFrm())
                main->showEditWindowFor(QStringLiteral("writeofffrm"), key);
        break;
    case 2: close(); break;
    case 3: {
        std::optional<ReportData> data;
        if (withStore([&](SerialBrowseStore &s) { return bool(data = s.printBindings(m_where, m_orderBy)); }))
            showReport(qkZDrep(), data);
        break;
    }
    case 4:
        deleteSelected(QStringLiteral("是否确定删除所选过期期刊已装订资料？"),
                       QStringLiteral("该操作将永久删除所选过期期刊已装订资料,是否继续?(Y/N)"),
                       [](SerialBrowseStore &s, const QList<qint64> &ids) { return s.deleteBindings(ids); });
        break;
    default: break;
    }
}

void registerSerialBrowsers()
{
    auto reg = [](const QString &name, std::function<QWidget *()> make) {
        serialForms().registerForm(name, [make](QWidget *, int) -> QWidget * { return make(); });
    };
    reg(QStringLiteral("YuDingBrowerfrm"), [] { return new YuDingBrowerfrm; });
    reg(QStringLiteral("YanShouBrowerfrm"), [] { return new YanShouBrowerfrm; });
    reg(QStringLiteral("qkfkBrowerfrm"), [] { return new qkfkBrowerfrm; });
    reg(QStringLiteral("qkFKbrowerMXfrm"), [] { return new qkFKbrowerMXfrm; });
    reg(QStringLiteral("qkContentBrowerfrm"), [] { return new qkContentBrowerfrm; });
    reg(QStringLiteral("qkContentBrowerMXfrm"), [] { return new qkContentBrowerMXfrm; });
    reg(QStringLiteral("writeoffBrowerfrm"), [] { return new writeoffBrowerfrm; });
}

} // namespace korvel::periodicals
