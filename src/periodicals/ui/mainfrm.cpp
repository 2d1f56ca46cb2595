#include "periodicals/ui/mainfrm.h"
#include "periodicals/deliveryrate.h"
#include "periodicals/ui/serialforms.h"
#include "periodicals/ui/contentfrm.h"
#include "periodicals/ui/writeofffrm.h"
#include "periodicals/ui/yanshoufrm.h"
#include "periodicals/ui/yudingfrm.h"
#include "common/database.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace korvel::periodicals {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kNone;
const QString kYuDing = QStringLiteral("YuDingfrm");
const QString kYanShou = QStringLiteral("YanShoufrm");
const QString kContent = QStringLiteral("contentfrm");
const QString kWriteoff = QStringLiteral("writeofffrm");
const QString kYuDingBrower = QStringLiteral("YuDingBrowerfrm");
const QString kFkBrower = QStringLiteral("qkFKbrowerMXfrm");
const QString kContentBrower = QStringLiteral("qkContentBrowerMXfrm");
const QString kYanShouBrower = QStringLiteral("YanShouBrowerfrm");
const QString kWriteoffBrower = QStringLiteral("writeoffBrowerfrm");
} // namespace

Mainfrm::Mainfrm(QWidget *parent)
    : WorkMainWindow(QStringLiteral("Mainfrm"),
                     QStringLiteral("Korvel图书馆管理集成系统V4.1------------------------期刊管理"), parent)
{
    mdiArea()->setBackground(QColor(0, 128, 128));
    resize(11800 / 15, 7200 / 15);
    buildMenus();
    buildToolbar();
    updateEntries();
    setClosingQuestion(QStringLiteral("  是否确定退出该操作系统？（Y/N）"), MsgIcon::Critical, QStringLiteral("退出操作"));
    // Yes ends the program at once: the entry forms go without their questions.
    connect(this, &WorkMainWindow::programEndRequested, this, &Mainfrm::closeEntryForms);
    finishLoad(QStringLiteral("Panel%1"));
}

QAction *Mainfrm::childEntry(QMenu *menu, const QString &text, const QString &key, const QString &name,
                             const QString &form)
{
    QAction *a = addItem(menu, text, key, name, [this, form] { showChild(form); });
    m_entries.append({a, form});
    return a;
}

void Mainfrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *m = bar->addMenu(QStringLiteral("《中图法》简表"));
    addItem(m, QStringLiteral("《中图法》简表"), QStringLiteral("F2"), QStringLiteral("mnuFenlei"), [this] {
        showOwnWindow(QStringLiteral("fenleihelp"), [](QWidget *, int) { return new fenleihelp(nullptr); }, false);
    });

    m = bar->addMenu(QStringLiteral("期刊订购（&D）"));
    addItem(m, QStringLiteral("期刊订购           "), QStringLiteral("F1"), QStringLiteral("mnuYuDing"),
            [this] { showSubscriptions(); });
    m->addSeparator();
    childEntry(m, QStringLiteral("浏览统计"), QStringLiteral("Ctrl+F6"), QStringLiteral("mnuYuDingBrower"),
               kYuDingBrower);

    m = bar->addMenu(QStringLiteral("期刊验收（&N）"));
    addItem(m, QStringLiteral("期刊验收           "), QStringLiteral("Ctrl+Y"), QStringLiteral("mnuYanShou"),
            [this] { showEditWindow(kYanShou); });
    childEntry(m, QStringLiteral("浏览分刊"), QStringLiteral("Ctrl+F7"), QStringLiteral("mnuFkBrower"), kFkBrower);
    m->addSeparator();
    addItem(m, QStringLiteral("目录管理"), QStringLiteral("F3"), QStringLiteral("mnuContent"),
            [this] { showEditWindow(kContent); });
    childEntry(m, QStringLiteral("浏览目录"), QStringLiteral("Ctrl+F3"), QStringLiteral("mnuContentBrower"),
               kContentBrower);
    m->addSeparator();
    childEntry(m, QStringLiteral("浏览统计"), QStringLiteral("F4"), QStringLiteral("mnuYanShouBrower"),
               kYanShouBrower);

    m = bar->addMenu(QStringLiteral("过刊装订（&I）"));
    addItem(m, QStringLiteral("过刊装订          "), QStringLiteral("F5"), QStringLiteral("mnuWriteoff"),
            [this] { showEditWindow(kWriteoff); });
    m->addSeparator();
    childEntry(m, QStringLiteral("装订浏览"), QStringLiteral("Ctrl+F5"), QStringLiteral("mnuWriteoffBrower"),
               kWriteoffBrower);

    m = bar->addMenu(QStringLiteral("系统管理管理（&O）"));
    addItem(m, QStringLiteral("投递费率"), QStringLiteral("Ctrl+T"), QStringLiteral("mnuTdfl"),
            [this] { setDeliveryRate(); });
    m->addSeparator();
    addItem(m, QStringLiteral("口令修改"), QStringLiteral("Ctrl+E"), QStringLiteral("mnuPassword"),
            [this] { showPasswordDialog(); });
    m->addSeparator();
    addItem(m, QStringLiteral("打印机设置       "), QStringLiteral("Ctrl+F1"), QStringLiteral("mnuPrinter"),
            [this] { showPrinterSetup(); });
    addItem(m, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("mnuRegion"),
            [this] { showRegionalHint(); });
    m->addSeparator();
    addItem(m, QStringLiteral("关于系统(&H)"), kNone, QStringLiteral("mnuAbout"), [this] {
        showModalForm([](QWidget *p, int) { return new AboutFrm(p); });
    });

    QAction *quit = bar->addAction(QStringLiteral("退出系统（&X）"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void Mainfrm::buildToolbar()
{
    m_toolbar = addMainToolBar();
    auto gap = [this] { m_toolbar->addSeparator(); };
    auto button = [this](const QString &text, const QString &key, QStyle::StandardPixmap icon,
                         std::function<void()> handler, const QString &form = QString()) {
        QAction *a = addToolButton(m_toolbar, text, key, icon, true, std::move(handler));
        if (!form.isEmpty())
            m_entries.append({a, form});
        return a;
    };
    gap();
    gap();
    button(QStringLiteral("期刊订购"), QStringLiteral("tbYuDing"), QStyle::SP_FileDialogNewFolder,
           [this] { showSubscriptions(); });
    button(QStringLiteral("浏览统计"), QStringLiteral("tbYuDingBrower"), QStyle::SP_FileDialogDetailedView,
           [this] { showChild(kYuDingBrower); }, kYuDingBrower);
    gap();
    gap();
    button(QStringLiteral("期刊验收"), QStringLiteral("tbYanShou"), QStyle::SP_DialogApplyButton,
           [this] { showEditWindow(kYanShou); });
    button(QStringLiteral("目录管理"), QStringLiteral("tbContent"), QStyle::SP_FileDialogContentsView,
           [this] { showEditWindow(kContent); });
    // Button 9: its face does nothing; its drop-down menu opens the browsers.
    QAction *browse = button(QStringLiteral("浏览统计"), QStringLiteral("tbBrowse"), QStyle::SP_FileDialogListView,
                             nullptr);
    auto *drop = new QMenu(this);
    drop->setObjectName(QStringLiteral("tbBrowseMenu"));
    childEntry(drop, QStringLiteral("浏览分刊"), kNone, QStringLiteral("tbFkBrower"), kFkBrower);
    drop->addSeparator();
    childEntry(drop, QStringLiteral("浏览目录"), kNone, QStringLiteral("tbContentBrower"), kContentBrower);
    drop->addSeparator();
    childEntry(drop, QStringLiteral("浏览统计"), kNone, QStringLiteral("tbYanShouBrower"), kYanShouBrower);
    browse->setMenu(drop);
    if (auto *tb = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(browse)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    gap();
    gap();
    button(QStringLiteral("过刊装订"), QStringLiteral("tbWriteoff"), QStyle::SP_DriveFDIcon,
           [this] { showEditWindow(kWriteoff); });
    button(QStringLiteral("装订浏览"), QStringLiteral("tbWriteoffBrower"), QStyle::SP_FileDialogInfoView,
           [this] { showChild(kWriteoffBrower); }, kWriteoffBrower);
    gap();
    gap();
    button(QStringLiteral("退出系统"), QStringLiteral("tbQuit"), QStyle::SP_DialogCloseButton, [this] { close(); });
}

void Mainfrm::updateEntries()
{
    for (const auto &e : std::as_const(m_entries))
        e.first->setEnabled(serialForms().has(e.second));
}

QAction *Mainfrm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void Mainfrm::showSubscriptions()
{
    QWidget *w = showOwnWindow(kYuDing, [](QWidget *, int) -> QWidget * {
        auto *f = new YuDingfrm;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    }, false);
    if (w)
        w->showNormal();
}

namespace {
FormRegistry::Factory editWindowFactory(const QString &form)
{
    return [form](QWidget *, int) -> QWidget * {
        QWidget *w = form == kYanShou ? static_cast<QWidget *>(new YanShoufrm)
            : form == kContent        ? static_cast<QWidget *>(new contentfrm)
                                      : static_cast<QWidget *>(new writeofffrm);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
}
} // namespace

void Mainfrm::showEditWindow(const QString &form)
{
    // Made in mode "A"; an open one only gets "A" again and comes forward.
    QWidget *w = showOwnWindow(form, editWindowFactory(form), false);
    if (!w)
        return;
    if (auto *edit = dynamic_cast<PeriodicalEditWindow *>(w))
        edit->setDoLeiBie(QStringLiteral("A"));
    w->showNormal();
}

QWidget *Mainfrm::showEditWindowFor(const QString &form, qint64 id)
{
    delete openForm(form);
    QWidget *w = showOwnWindow(form, editWindowFactory(form), false);
    if (!w)
        return nullptr;
    if (auto *edit = dynamic_cast<PeriodicalEditWindow *>(w)) {
        edit->setDoLeiBie(QStringLiteral("E"));
        edit->setEditId(id);
        edit->loadEditdata();
    }
    w->showNormal();
    return w;
}

void Mainfrm::showChild(const QString &form)
{
    showChildForm(form, serialForms().form(form));
}

void Mainfrm::closeEntryForms()
{
    for (const QString &key : {kYuDing, kYanShou, kContent, kWriteoff})
        delete openForm(key);
}

void Mainfrm::keepCentred()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QPoint place((area.width() - frameGeometry().width()) / 2, (area.height() - frameGeometry().height()) / 2);
    if (pos() != place)
        move(place);
}

void Mainfrm::resizeEvent(QResizeEvent *event)
{
    WorkMainWindow::resizeEvent(event);
    keepCentred();
}

void Mainfrm::setDeliveryRate()
{
    const QString title = QStringLiteral("投递费率");
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    DeliveryRate rate(conn);
    const std::optional<QString> current = rate.current();
    if (!current) {
        unexpectedErrorCritical(rate.errorText(), this);
        return;
    }
    if (msgBox(QStringLiteral("当前'投递费率'为 ") + *current + QStringLiteral("%，是否修改？"), MsgButtons::YesNo,
               MsgIcon::Warning, title, this)
        != MsgResult::Yes)
        return;
    const QString prompt = QStringLiteral("\n\r请输入你所需设定的'投递费率'\n\r\n\r提示：投递费率为百分数,取值范围为 0-100");
    const QString answer = ui().inputBox(this, prompt, QStringLiteral("投递费率设定"), QString()).value_or(QString()).trimmed();
    if (answer.isEmpty())
        return;
    const QString refusal = DeliveryRate::refusal(answer);
    if (!refusal.isEmpty()) {
        msgBox(refusal, MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        return;
    }
    if (!rate.store(answer)) {
        if (!rate.errorText().isEmpty())
            unexpectedErrorCritical(rate.errorText(), this);
        else
            msgBox(QStringLiteral("'投递费率'设定失败，取消该操作。"), MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        return;
    }
    msgBox(QStringLiteral("'投递费率'设定为 ") + answer + QStringLiteral("% 成功。"), MsgButtons::Ok, MsgIcon::Warning,
           kPrompt, this);
}

} // namespace korvel::periodicals
