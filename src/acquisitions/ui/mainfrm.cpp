#include "acquisitions/ui/mainfrm.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/ui/buyforms.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/gridformat.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QSessionManager>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace korvel::acquisitions {

namespace {
const QString kOrderForm = QStringLiteral("CaiGoufrm");
const QString kFind = QStringLiteral("Findfrm");
} // namespace

Mainfrm::Mainfrm(QWidget *parent)
    : WorkMainWindow(QStringLiteral("Mainfrm"), QStringLiteral("Korvel图书馆管理集成系统V4.1-------图书采购"), parent)
{
    resize(gridformat::px(11800), gridformat::px(7200));
    buildMenus();
    buildToolbar();
    updateEntries();
    setClosingQuestion(QStringLiteral("  是否确定退出该操作系统？（Y/N）"), MsgIcon::Critical,
                       QStringLiteral("退出操作"));
    finishLoad(QStringLiteral("Panels_%1"), QStringLiteral("Korvel图书馆管理集成系统"));
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Mainfrm::sessionEnding);
}

QAction *Mainfrm::entry(QMenu *menu, const QString &text, const QString &key, const QString &name,
                        const QString &form, Show how, int arg)
{
    QAction *a = addItem(menu, text, key, name, [this, form, how, arg] { open(form, how, arg); });
    m_entries.append({a, form});
    if (form == kFind) {
        // The find form's entries need the report they run as well.
        static const char *const reports[] = {"", "print", "totaltotal", "totalmx"};
        if (arg >= FindPrint && arg <= FindTotalMx)
            m_findReports.insert(a, QString::fromLatin1(reports[arg]));
    }
    return a;
}

void Mainfrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *m = bar->addMenu(QStringLiteral("《中图法》简表"));
    addItem(m, QStringLiteral("《中图法》简表"), QStringLiteral("F2"), QStringLiteral("中图法简表"), [this] {
        showOwnWindow(QStringLiteral("fenleihelp"), [](QWidget *, int) { return new fenleihelp(nullptr); }, false);
    });

    m = bar->addMenu(QStringLiteral("书目采购（&C）"));
    m_entries.append({addItem(m, QStringLiteral("采购订单        "), QStringLiteral("Ctrl+G"),
                              QStringLiteral("采购订单"), [this] { openOrderForm(); }),
                      kOrderForm});
    m->addSeparator();
    entry(m, QStringLiteral("采购查询"), QStringLiteral("Ctrl+F"), QStringLiteral("采购查询"),
          QStringLiteral("CaiGoufindfrm"), Show::Child);
    m->addSeparator();
    QMenu *print = m->addMenu(QStringLiteral("采购打印"));
    print->menuAction()->setObjectName(QStringLiteral("采购打印"));
    entry(print, QStringLiteral("采购来源      "), QStringLiteral("Ctrl+A"), QStringLiteral("采购来源"),
          QStringLiteral("CaiGouprintfrm"), Show::Separate);
    entry(print, QStringLiteral("预定日期"), QStringLiteral("Ctrl+D"), QStringLiteral("预定日期"),
          QStringLiteral("CaiGoufindDatefrm"), Show::Separate);
    print->addSeparator();
    entry(print, QStringLiteral("其他条件"), QStringLiteral("Ctrl+O"), QStringLiteral("其他条件"), kFind, Show::Modal,
          FindPrint);

    m = bar->addMenu(QStringLiteral("书目验收（&N）"));
    entry(m, QStringLiteral("书目验收"), QStringLiteral("F4"), QStringLiteral("验收"), QStringLiteral("YanShoudofrm"),
          Show::Separate);
    m->addSeparator();
    entry(m, QStringLiteral("查询浏览"), QStringLiteral("Ctrl+B"), QStringLiteral("查询浏览"),
          QStringLiteral("YanShouBrowerfrm"), Show::Child);
    m->addSeparator();
    entry(m, QStringLiteral("补 定 单        "), QStringLiteral("Ctrl+C"), QStringLiteral("补定单"),
          QStringLiteral("YanShouBDDfrm"), Show::Separate);

    m = bar->addMenu(QStringLiteral("帐目统计（&T）"));
    entry(m, QStringLiteral("采购分类统计"), QStringLiteral("Ctrl+T"), QStringLiteral("采购分类统计"), kFind,
          Show::Modal, FindTotalTotal);
    m->addSeparator();
    entry(m, QStringLiteral("采购明细统计"), QStringLiteral("Ctrl+M"), QStringLiteral("采购明细统计"), kFind,
          Show::Modal, FindTotalMx);
    m->addSeparator();
    entry(m, QStringLiteral("采购金额统计       "), QStringLiteral("Ctrl+J"), QStringLiteral("采购金额统计"),
          QStringLiteral("totalPrintfrm"), Show::Separate);

    m = bar->addMenu(QStringLiteral("系统管理（&D）"));
    entry(m, QStringLiteral("采购来源定义     "), QStringLiteral("Ctrl+L"), QStringLiteral("采购来源定义"),
          QStringLiteral("cgGYSfrm"), Show::Child);
    m->addSeparator();
    addItem(m, QStringLiteral("口令修改"), QStringLiteral("Ctrl+E"), QStringLiteral("口令修改"),
            [this] { showPasswordDialog(); });
    m->addSeparator();
    addItem(m, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("区域设置"),
            [this] { showRegionalHint(); });
    addItem(m, QStringLiteral("打印机设置"), QStringLiteral("Ctrl+F1"), QStringLiteral("打印机"),
            [this] { showPrinterSetup(); });
    m->addSeparator();
    addItem(m, QStringLiteral("关于系统"), QString(), QStringLiteral("关于系统"), [this] {
        showOwnWindow(QStringLiteral("AboutFrm"), [](QWidget *, int) { return new AboutFrm(nullptr); }, false);
    });

    QAction *quit = bar->addAction(QStringLiteral("退出系统（&X）"));
    quit->setObjectName(QStringLiteral("退出系统"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void Mainfrm::buildToolbar()
{
    m_toolbar = addMainToolBar();
    struct Slot {
        const char *caption; // null: a separator
        QStyle::StandardPixmap icon;
    };
    static const Slot toolbarSlots[15] = {
        {nullptr, {}},
        {nullptr, {}},
        {"图书采购", QStyle::SP_FileDialogNewFolder},
        {"采购浏览", QStyle::SP_FileDialogDetailedView},
        {"采购打印", QStyle::SP_DialogSaveButton},
        {nullptr, {}},
        {"书目验收", QStyle::SP_DialogApplyButton},
        {"验收浏览", QStyle::SP_FileDialogListView},
        {"补 定 单", QStyle::SP_FileDialogContentsView},
        {nullptr, {}},
        {"分类统计", QStyle::SP_FileDialogInfoView},
        {"明细统计", QStyle::SP_FileIcon},
        {"金额统计", QStyle::SP_DriveHDIcon},
        {nullptr, {}},
        {"退出系统", QStyle::SP_DialogCloseButton},
    };
    for (int i = 0; i < 15; ++i) {
        const int index = i + 1;
        const QString name = QStringLiteral("Button_%1").arg(index);
        if (!toolbarSlots[i].caption) {
            m_toolbar->addSeparator();
        } else if (index == 5) {
            // The drop-down button: a click on the button itself does nothing.
            m_printButton = new QToolButton(m_toolbar);
            m_printButton->setObjectName(name);
            m_printButton->setText(QString::fromUtf8(toolbarSlots[i].caption));
            m_printButton->setIcon(style()->standardIcon(toolbarSlots[i].icon));
            m_printButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            m_printButton->setPopupMode(QToolButton::MenuButtonPopup);
            auto *menu = new QMenu(m_printButton);
            menu->setObjectName(QStringLiteral("ButtonMenu_5"));
            static const char *const items[3] = {"采购来源", "采购日期", "其他条件"};
            for (int k = 0; k < 3; ++k) {
                QAction *a = menu->addAction(QString::fromUtf8(items[k]));
                a->setObjectName(QStringLiteral("ButtonMenu_5_%1").arg(k + 1));
                connect(a, &QAction::triggered, this, [this, k] { toolbarMenuClick(k + 1); });
            }
            m_printButton->setMenu(menu);
            QAction *slot = m_toolbar->addWidget(m_printButton);
            slot->setObjectName(name);
            slot->setText(m_printButton->text());
        } else {
            addToolButton(m_toolbar, QString::fromUtf8(toolbarSlots[i].caption), name, toolbarSlots[i].icon, false,
                          [this, index] { toolbarButtonClick(index); });
        }
    }
}

void Mainfrm::toolbarButtonClick(int index)
{
    switch (index) {
    case 3: action(QStringLiteral("采购订单"))->trigger(); break;
    case 4: action(QStringLiteral("采购查询"))->trigger(); break;
    case 7: action(QStringLiteral("验收"))->trigger(); break;
    case 8: action(QStringLiteral("查询浏览"))->trigger(); break;
    case 9: action(QStringLiteral("补定单"))->trigger(); break;
    case 11: action(QStringLiteral("采购分类统计"))->trigger(); break;
    case 12: action(QStringLiteral("采购明细统计"))->trigger(); break;
    case 13: action(QStringLiteral("采购金额统计"))->trigger(); break;
    case 15: close(); break;
    default: break; // separators and the drop-down button itself
    }
}

void Mainfrm::toolbarMenuClick(int index)
{
    static const char *const items[3] = {"采购来源", "预定日期", "其他条件"};
    if (index >= 1 && index <= 3)
        action(QString::fromUtf8(items[index - 1]))->trigger();
}

void Mainfrm::updateEntries()
{
    for (const auto &e : std::as_const(m_entries))
        e.first->setEnabled(buyForms().has(e.second)
                            && (!m_findReports.contains(e.first) || BuyFindfrm::hasReport(m_findReports[e.first])));
    const QStringList toolbarEntries = {QStringLiteral("采购订单"), QStringLiteral("采购查询"), QStringLiteral("验收"),
                                        QStringLiteral("查询浏览"), QStringLiteral("补定单"), QStringLiteral("采购分类统计"),
                                        QStringLiteral("采购明细统计"), QStringLiteral("采购金额统计")};
    static const int positions[8] = {3, 4, 7, 8, 9, 11, 12, 13};
    for (int i = 0; i < 8; ++i)
        action(QStringLiteral("Button_%1").arg(positions[i]))->setEnabled(action(toolbarEntries[i])->isEnabled());
    static const char *const items[3] = {"采购来源", "预定日期", "其他条件"};
    for (int k = 0; k < 3; ++k)
        action(QStringLiteral("ButtonMenu_5_%1").arg(k + 1))
            ->setEnabled(action(QString::fromUtf8(items[k]))->isEnabled());
}

QAction *Mainfrm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void Mainfrm::open(const QString &form, Show how, int arg)
{
    const FormRegistry::Factory make = buyForms().form(form);
    switch (how) {
    case Show::Modal:
        showModalForm(make, arg);
        break;
    case Show::Separate:
        if (QWidget *w = showOwnWindow(form, make, false, arg))
            w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case Show::Child:
        showChildForm(form, make, arg);
        break;
    }
}

QWidget *Mainfrm::openNewOrderBrowser()
{
    const QString key = QStringLiteral("CaiGoufindfrm");
    if (QWidget *open = openForm(key)) {
        // The sub-window goes with the browser in it.
        QWidget *sub = open->parentWidget();
        delete (sub ? sub : open);
    }
    return showChildForm(key, buyForms().form(key));
}

Mainfrm *Mainfrm::instance()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<Mainfrm *>(w))
            return m;
    return nullptr;
}

void Mainfrm::openOrderForm()
{
    // A fresh form every time: an open one goes without its question, and
    // what was typed there with it.
    delete m_orderForm;
    const FormRegistry::Factory make = buyForms().form(kOrderForm);
    QWidget *w = make ? make(nullptr, 0) : nullptr;
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->setWindowState(Qt::WindowNoState);
    m_orderForm = w;
}

void Mainfrm::resizeEvent(QResizeEvent *event)
{
    WorkMainWindow::resizeEvent(event);
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    if (const QScreen *s = screen()) {
        const QRect area = s->geometry();
        const QSize size = frameGeometry().size();
        move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    }
}

void Mainfrm::sessionEnding(QSessionManager &manager)
{
    // The desktop logs out: the same question as every other close; No
    // keeps the session from ending while interaction is allowed.
    if (!manager.allowsInteraction())
        return;
    close();
    manager.release();
    if (!programEnded())
        manager.cancel();
}

} // namespace korvel::acquisitions
