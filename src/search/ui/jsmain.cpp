#include "search/ui/jsmain.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/frmlook.h"
#include "common/ui/orderbyfrm.h"
#include "common/ui/queryfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "search/ui/addfindfrm.h"
#include "search/ui/zsklistfrm.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

namespace korvel::search {

namespace {

const QString kCaption = QStringLiteral("Korvel图书馆管理集成系统V4.1----------图书检索");

} // namespace

// Hands the query-condition dialog's result to the result list as it is
// when the dialog confirms (opening it when it was closed meanwhile).
class JsMain::QueryForward : public QueryTarget {
public:
    explicit QueryForward(JsMain *main) : m_main(main) {}
    void loadData(const SqlWhere &where, const QString &orderby) override { m_main->list()->LoadData(where, orderby); }
    void loadQuery(const QueryBuilder &query) override { m_main->list()->loadQuery(query); }

private:
    JsMain *m_main;
};

JsMain::JsMain(QWidget *parent) : WorkMainWindow(QStringLiteral("JsMain"), kCaption, parent), m_forward(new QueryForward(this))
{
    QMenuBar *bar = menuBar();
    QMenu *help = bar->addMenu(QStringLiteral("《中图法》简表"));
    help->setObjectName(QStringLiteral("mnuFenlei"));
    addItem(help, QStringLiteral("《中图法》简表"), QStringLiteral("F2"), QStringLiteral("mnuFenleiHelp"), [this] {
        if (QWidget *open = openForm(QStringLiteral("fenleihelp")))
            open->hide();
        showOwnWindow(QStringLiteral("fenleihelp"), [](QWidget *, int) { return new fenleihelp(nullptr); }, false);
    });

    QMenu *find = bar->addMenu(QStringLiteral("检索途径(&F)"));
    find->setObjectName(QStringLiteral("mnuFind"));
    struct Item { const char16_t *text; const char *shortcut; const char *name; const char *key; };
    const Item items[] = {{u"根据正题名名检索", "Ctrl+A", "mnuBookname", "bookname"},
                          {u"根据著者检索", "Ctrl+B", "mnuAuthor", "author"},
                          {u"根据ISBN检索", "Ctrl+C", "mnuIsbn", "ISBN"},
                          {u"根据分类号检索", "Ctrl+D", "mnuClasscode", "classcode"},
                          {u"根据出版社检索", "Ctrl+E", "mnuPublisher", "publisher"},
                          {u"根据条码号检索", "Ctrl+G", "mnuBarcode", "barcode"}};
    for (const Item &i : items) {
        const QString key = QLatin1String(i.key);
        addItem(find, QString::fromUtf16(i.text), QLatin1String(i.shortcut), QLatin1String(i.name),
                [this, key] { singleSearch(key); });
    }
    find->addSeparator();
    addItem(find, QStringLiteral("综合检索"), QStringLiteral("Ctrl+F"), QStringLiteral("mnuQuery"), [this] { LoadQuery(); });
    find->addSeparator();
    addItem(find, QStringLiteral("打印检索结果"), QStringLiteral("Ctrl+P"), QStringLiteral("mnuPrint"),
            [this] { list()->PrintRpt(); });

    QMenu *setup = bar->addMenu(QStringLiteral("系统设置(&S)"));
    setup->setObjectName(QStringLiteral("mnuSetup"));
    addItem(setup, QStringLiteral("设定排序方式"), QStringLiteral("Ctrl+L"), QStringLiteral("mnuOrderby"),
            [this] { showOrderby(); });
    setup->addSeparator();
    addItem(setup, QStringLiteral("设置打印机"), QStringLiteral("Ctrl+F1"), QStringLiteral("mnuPrinter"),
            [this] { showPrinterSetup(); });
    addItem(setup, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("mnuRegion"),
            [this] { showRegionalHint(); });
    setup->addSeparator();
    addItem(setup, QStringLiteral("重新设置连接数据库信息"), QString(), QStringLiteral("mnuODBC"),
            [this] { SubLib::ShowConnectionDialog(this); });

    QMenu *about = bar->addMenu(QStringLiteral("关于系统(&H)"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    addItem(about, QStringLiteral("关于系统"), QStringLiteral("F1"), QStringLiteral("mnuAboutSystem"),
            [this] { AboutFrm::showModal(this); });
    QAction *quit = bar->addAction(QStringLiteral("退出系统(&Q)"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QToolBar *tools = addMainToolBar();
    struct Button { const char16_t *caption; const char *key; QStyle::StandardPixmap icon; };
    const Button buttons[] = {{u"正题名", "bookname", QStyle::SP_FileDialogContentsView},
                              {u"ISBN", "ISBN", QStyle::SP_FileDialogDetailedView},
                              {u"分类号", "classcode", QStyle::SP_FileDialogListView},
                              {u"著者", "author", QStyle::SP_FileDialogInfoView},
                              {u"出版社", "publisher", QStyle::SP_DirHomeIcon},
                              {u"条码号", "barcode", QStyle::SP_FileIcon},
                              {u"综合检索", "Query", QStyle::SP_FileDialogStart},
                              {u"打印结果", "Print", QStyle::SP_DialogSaveButton},
                              {u"排序方式", "Orderby", QStyle::SP_ArrowDown},
                              {u"关闭", "Quit", QStyle::SP_DialogCloseButton}};
    for (const Button &b : buttons) {
        const QString caption = QString::fromUtf16(b.caption);
        const QString key = QLatin1String(b.key);
        addToolButton(tools, caption, key, b.icon, true, [this, caption, key] {
            list()->setWindowTitle(QStringLiteral("书目检索-->") + caption);
            if (key == QLatin1String("Query"))
                LoadQuery();
            else if (key == QLatin1String("Print"))
                list()->PrintRpt();
            else if (key == QLatin1String("Orderby"))
                showOrderby();
            else if (key == QLatin1String("Quit"))
                emit programEndRequested();
            else
                singleSearch(key);
        });
    }

    setClosingQuestion(QStringLiteral("真的要退出图书检索子系统吗？(Y/N)"), MsgIcon::Information,
                       QStringLiteral("退出"), MsgDefault::Second);
    FrmLook::showIn(mdiArea());
    setWindowTitle(kCaption + QStringLiteral("..........当前数据库：")
                   + databasePlace(isEmbeddedSetting(gConnectionString), gServerName, gDatabaseName));
}

JsMain::~JsMain()
{
    delete m_forward;
}

ZSKListFrm *JsMain::openList() const
{
    return qobject_cast<ZSKListFrm *>(openForm(QStringLiteral("ZSKListFrm")));
}

ZSKListFrm *JsMain::list()
{
    if (ZSKListFrm *open = openList())
        return open;
    auto *l = qobject_cast<ZSKListFrm *>(showChildForm(QStringLiteral("ZSKListFrm"), [](QWidget *parent, int) {
        return new ZSKListFrm(parent);
    }));
    if (l) {
        l->queryRequested = [this] { LoadQuery(); };
        l->orderRequested = [this] { showOrderby(); };
    }
    return l;
}

void JsMain::singleSearch(const QString &key)
{
    AddFindFrm dialog([this] { return list(); }, this);
    dialog.LoadFind(key);
    ui().execDialog(&dialog);
}

void JsMain::LoadQuery()
{
    auto *query = new QueryFrm(this);
    query->setAttribute(Qt::WA_DeleteOnClose);
    list();
    query->passForm = m_forward;
    query->setWindowTitle(QStringLiteral("统计条件"));
    query->LoadCombo(QStringLiteral("bookname,author,isbn,classcode,publisher,catatime"),
                     QStringLiteral("书名,著者,ISBN,分类号,出版社,入库日期"),
                     QStringLiteral("字符,字符,字符,字符,字符,日期"));
    query->setModal(false);
    query->show();
}

void JsMain::showOrderby()
{
    showOwnWindow(QStringLiteral("OrderbyFrm"),
                  [this](QWidget *owner, int) { return new OrderbyFrm([this]() -> OrderbyHost * { return list(); }, owner); },
                  true);
}

void JsMain::changeEvent(QEvent *event)
{
    WorkMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    QRect r = geometry();
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        r.setSize(QSize(s.width() * 94 / 100, s.height() * 75 / 100));
    r.moveTopLeft(QPoint(s.x() + (s.width() - r.width()) / 2, s.y() + (s.height() - r.height()) / 2));
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        setGeometry(r);
}

} // namespace korvel::search
