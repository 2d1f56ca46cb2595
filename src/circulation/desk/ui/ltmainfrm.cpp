#include "circulation/desk/ui/ltmainfrm.h"
#include "circulation/desk/loandesk.h"
#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/tsjhfrm.h"
#include "common/database.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/editpassfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kNone;
const QString kDesk = QStringLiteral("TsjhFrm");
const QString kOverdue = QStringLiteral("ChaoQifrm");
} // namespace

LtMainFrm::LtMainFrm(QWidget *parent)
    : WorkMainWindow(QStringLiteral("LtMainFrm"),
                     QStringLiteral("Korvel图书馆管理集成系统V4.1-----------------------图书流通子系统"), parent)
{
    buildMenus();
    buildToolbar();
    updateEntries();
    setClosingQuestion(QStringLiteral("是否确定退出图书流通子系统？（Y/N）"), MsgIcon::Information, kPrompt);
    finishLoad(QStringLiteral("Panels_%1"), QStringLiteral("Korvel图书馆管理集成系统"));
}

QAction *LtMainFrm::entry(QMenu *menu, const QString &text, const QString &key, const QString &name,
                          const QString &form, Show how, int arg)
{
    QAction *a = addItem(menu, text, key, name, [this, form, how, arg] { open(form, how, arg); });
    m_entries.append({a, form});
    return a;
}

void LtMainFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *m = bar->addMenu(QStringLiteral("《中图法》简表"));
    addItem(m, QStringLiteral("《中图法》简表"), QStringLiteral("F2"), QStringLiteral("mnuFenlei"), [this] {
        showOwnWindow(QStringLiteral("fenleihelp"), [](QWidget *, int) { return new fenleihelp(nullptr); }, false);
    });

    m = bar->addMenu(QStringLiteral("基本资料（&M）"));
    m_entries.append({addItem(m, QStringLiteral("读者类型定义"), QStringLiteral("Ctrl+W"), QStringLiteral("mnuDzlx"),
                              [this] { showReaderTypes(); }),
                      QStringLiteral("MadddzlxFrm")});
    entry(m, QStringLiteral("读者单位定义"), QStringLiteral("Ctrl+Z"), QStringLiteral("mnuDzdw"),
          QStringLiteral("MadddzlxFrm"), Show::Separate, 1);
    m->addSeparator();
    entry(m, QStringLiteral("假期设定"), QStringLiteral("Ctrl+M"), QStringLiteral("mnuHoliday"),
          QStringLiteral("holidayfrm"), Show::Child);
    m->addSeparator();
    entry(m, QStringLiteral("流通参数设置"), QStringLiteral("Ctrl+C"), QStringLiteral("mnuJycs"),
          QStringLiteral("JycsFrm"), Show::Child);

    m = bar->addMenu(QStringLiteral("流通操作（&B）"));
    addItem(m, QStringLiteral("图书借还"), QStringLiteral("Ctrl+N"), QStringLiteral("mnuTsjh"),
            [this] { showDesk(true); });
    entry(m, QStringLiteral("图书预约"), QStringLiteral("Ctrl+Y"), QStringLiteral("mnuYuYue"),
          QStringLiteral("frmTushuYuYue"), Show::Owned);
    m->addSeparator();
    entry(m, QStringLiteral("查看预约信息"), QStringLiteral("Ctrl+X"), QStringLiteral("mnuYuYueList"),
          QStringLiteral("frmTuShuYuyueList"), Show::Owned);
    entry(m, QStringLiteral("打印预约图书回库通知单"), QStringLiteral("Ctrl+P"), QStringLiteral("mnuYuYueOk"),
          QStringLiteral("printYuYueOk"), Show::Modal);
    entry(m, QStringLiteral("清除过期的预约"), QStringLiteral("Ctrl+G"), QStringLiteral("mnuClearYuYue"),
          QStringLiteral("clearLapsedHolds"), Show::Modal);
    m->addSeparator();
    entry(m, QStringLiteral("读者管理"), QStringLiteral("Ctrl+B"), QStringLiteral("mnuDzgl"), QStringLiteral("DzglFrm"),
          Show::Child);
    entry(m, QStringLiteral("流通统计"), QStringLiteral("Ctrl+T"), QStringLiteral("mnuLttj"), QStringLiteral("LttjFrm"),
          Show::Separate);
    entry(m, QStringLiteral("注销登记"), QStringLiteral("Ctrl+O"), QStringLiteral("mnuBookOut"),
          QStringLiteral("BookOutFrm"), Show::Child);
    m->addSeparator();
    entry(m, QStringLiteral("罚款管理"), QStringLiteral("Ctrl+D"), QStringLiteral("mnuFkgl"),
          QStringLiteral("FKmangerFrm"), Show::Modal);
    m->addSeparator();
    entry(m, QStringLiteral("超期管理"), QStringLiteral("Ctrl+Q"), QStringLiteral("mnuChaoQi"), kOverdue, Show::Child);
    m->addSeparator();
    entry(m, QStringLiteral("丢失管理"), QStringLiteral("Ctrl+S"), QStringLiteral("mnuLost"),
          QStringLiteral("lostMangerfrm"), Show::Child);

    m = bar->addMenu(QStringLiteral("统计报表（&T）"));
    entry(m, QStringLiteral("流通量统计"), QStringLiteral("Ctrl+I"), QStringLiteral("mnuLtCount"),
          QStringLiteral("LtCountFrm"), Show::Separate);
    entry(m, QStringLiteral("超期统计"), QStringLiteral("Ctrl+J"), QStringLiteral("mnuCqTj"), QStringLiteral("CqTjFrm"),
          Show::Separate);
    entry(m, QStringLiteral("罚款统计"), QStringLiteral("Ctrl+K"), QStringLiteral("mnuFkTj"), QStringLiteral("FkTjFrm"),
          Show::Separate);
    m->addSeparator();
    entry(m, QStringLiteral("借阅历史统计"), kNone, QStringLiteral("mnuJyls"), QStringLiteral("JylsQueryFrm"),
          Show::Owned);
    m->addSeparator();
    entry(m, QStringLiteral("图书借阅排行榜"), kNone, QStringLiteral("mnuTsph"), QStringLiteral("frmtsjh"), Show::Owned);
    entry(m, QStringLiteral("读者借阅排行榜"), kNone, QStringLiteral("mnuDzph"), QStringLiteral("dzjyphbFrm"),
          Show::Owned);
    m->addSeparator();
    entry(m, QStringLiteral("月流通工作量统计"), kNone, QStringLiteral("mnuYueLiuTong"),
          QStringLiteral("frmYueLiuTongtj"), Show::Owned);
    entry(m, QStringLiteral("月图书借出分类统计"), kNone, QStringLiteral("mnuJieYueFl"), QStringLiteral("frmJieYueFltj"),
          Show::Owned);
    entry(m, QStringLiteral("月读者借阅统计"), kNone, QStringLiteral("mnuYueDuzhe"),
          QStringLiteral("frmYueDuzheJieYuetj"), Show::Owned);
    m->addSeparator();
    entry(m, QStringLiteral("年流通工作量统计"), kNone, QStringLiteral("mnuNianLiuTong"),
          QStringLiteral("frmNianLiuTongTj"), Show::Owned);
    entry(m, QStringLiteral("年图书借出分类统计"), kNone, QStringLiteral("mnuNianJieYue"),
          QStringLiteral("frmNianJieYueTj"), Show::Owned);
    entry(m, QStringLiteral("年读者借阅统计"), kNone, QStringLiteral("mnuNianDuzhe"), QStringLiteral("frmndzjytj"),
          Show::Owned);

    m = bar->addMenu(QStringLiteral("图书资料查询（&S）"));
    entry(m, QStringLiteral("图书资料查询"), QStringLiteral("F4"), QStringLiteral("mnuFindBook"),
          QStringLiteral("frmFindBook"), Show::Owned);
    m->addSeparator();
    entry(m, QStringLiteral("好书推荐"), QStringLiteral("F3"), QStringLiteral("mnuGoodBook"),
          QStringLiteral("frmGoodBook"), Show::Owned);

    m = bar->addMenu(QStringLiteral("系统管理（&X）"));
    addItem(m, QStringLiteral("修改口令"), QStringLiteral("Ctrl+E"), QStringLiteral("mnuPassword"), [this] {
        showOwnWindow(QStringLiteral("EditPassFrm"), [](QWidget *p, int) { return new EditPassFrm(p); }, true);
    });
    m->addSeparator();
    addItem(m, QStringLiteral("打印机设置"), QStringLiteral("Ctrl+F1"), QStringLiteral("mnuPrinter"),
            [this] { showPrinterSetup(); });
    addItem(m, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("mnuRegion"),
            [this] { showRegionalHint(); });
    m->addSeparator();
    addItem(m, QStringLiteral("关于系统"), QStringLiteral("Ctrl+A"), QStringLiteral("mnuAbout"), [this] {
        showOwnWindow(QStringLiteral("AboutFrm"), [](QWidget *, int) { return new AboutFrm(nullptr); }, false);
    });

    QAction *quit = bar->addAction(QStringLiteral("退出系统（&Q）"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // The hidden Edit menu: never on the menu bar.
    auto *edit = new QMenu(QStringLiteral("&Edit"), this);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, QStringLiteral("复制"), kNone, QStringLiteral("mnuCopy"), nullptr)->setEnabled(false);
    addItem(edit, QStringLiteral("粘贴"), kNone, QStringLiteral("mnuPaste"), nullptr)->setEnabled(false);
    addItem(edit, QStringLiteral("删除 "), kNone, QStringLiteral("mnuDelete"), [this] {
        if (!MenuForm)
            return;
        QMetaObject::invokeMethod(MenuForm, "MenuClick", Q_ARG(QString, QStringLiteral("Delete")));
        MenuForm = nullptr;
    });
}

QAction *LtMainFrm::button(const QString &text, const QString &key, QStyle::StandardPixmap icon, bool tip,
                           std::function<void()> handler, const QString &form)
{
    QAction *a = addToolButton(m_toolbar, text, key, icon, tip, std::move(handler));
    if (!form.isEmpty())
        m_entries.append({a, form});
    return a;
}

void LtMainFrm::buildToolbar()
{
    m_toolbar = addMainToolBar();
    addToolGap(m_toolbar, 8);
    m_toolbar->addSeparator();
    button(QStringLiteral("图书借还"), QStringLiteral("JHBook"), QStyle::SP_FileDialogDetailedView, true,
           [this] { showDesk(false); });
    m_toolbar->addSeparator();
    button(QStringLiteral("读者管理"), QStringLiteral("Reader"), QStyle::SP_DirHomeIcon, true,
           [this] { open(QStringLiteral("DzglFrm"), Show::Child); }, QStringLiteral("DzglFrm"));
    m_toolbar->addSeparator();
    button(QStringLiteral("流通统计"), QStringLiteral("Tj"), QStyle::SP_FileDialogInfoView, true,
           [this] { open(QStringLiteral("LttjFrm"), Show::Separate); }, QStringLiteral("LttjFrm"));
    m_toolbar->addSeparator();
    m_toolbar->addSeparator();
    button(QStringLiteral("罚款处理"), QStringLiteral("Fkcl"), QStyle::SP_DialogApplyButton, true,
           [this] { open(QStringLiteral("FKmangerFrm"), Show::Modal); }, QStringLiteral("FKmangerFrm"));
    m_toolbar->addSeparator();
    button(QStringLiteral("注销登记"), QStringLiteral("BookOut"), QStyle::SP_TrashIcon, false,
           [this] { open(QStringLiteral("BookOutFrm"), Show::Child); }, QStringLiteral("BookOutFrm"));
    m_toolbar->addSeparator();
    m_toolbar->addSeparator();
    button(QStringLiteral("流通参数"), QStringLiteral("Jycs"), QStyle::SP_FileDialogContentsView, true,
           [this] { open(QStringLiteral("JycsFrm"), Show::Child); }, QStringLiteral("JycsFrm"));
    m_toolbar->addSeparator();
    button(QStringLiteral("修改口令"), QStringLiteral("Password"), QStyle::SP_DialogSaveButton, true,
           [this] { showPasswordDialog(); });
    addToolGap(m_toolbar, 24);
    m_toolbar->addSeparator();
    button(QStringLiteral("退出流通"), QStringLiteral("Quit"), QStyle::SP_DialogCloseButton, true, [this] { close(); });
    m_toolbar->addSeparator();
    m_toolbar->addSeparator();
}

void LtMainFrm::updateEntries()
{
    for (const auto &e : std::as_const(m_entries))
        e.first->setEnabled(circForms().has(e.second));
}

QAction *LtMainFrm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void LtMainFrm::open(const QString &form, Show how, int arg)
{
    const FormRegistry::Factory make = circForms().form(form);
    switch (how) {
    case Show::Modal:
        showModalForm(make, arg);
        break;
    case Show::Owned:
    case Show::Separate:
        showOwnWindow(form, make, how == Show::Owned, arg);
        break;
    case Show::Child:
        showChildForm(form, make, arg);
        break;
    }
}

void LtMainFrm::showDesk(bool owned)
{
    showOwnWindow(kDesk, [](QWidget *parent, int) { return new TsjhFrm(parent); }, owned);
}

void LtMainFrm::showReaderTypes()
{
    // The same form open without waiting (from the units entry) cannot also
    // be shown modally: it comes to the front as it is.
    if (openForm(QStringLiteral("MadddzlxFrm")))
        open(QStringLiteral("MadddzlxFrm"), Show::Separate);
    else
        open(QStringLiteral("MadddzlxFrm"), Show::Modal, 0);
}

bool LtMainFrm::HasOverdueLoans(QString *error)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    circulation::LoanDesk desk(conn);
    const std::optional<bool> overdue = desk.hasOverdueLoans(SubLib::GetServerDate().date());
    if (!overdue && error)
        *error = desk.errorText();
    return overdue.value_or(false);
}

void LtMainFrm::askAboutOverdueLoans()
{
    QString error;
    const bool overdue = HasOverdueLoans(&error);
    if (!error.isEmpty()) {
        unexpectedErrorPrompt(error, this);
        return;
    }
    if (overdue
        && msgBox(QStringLiteral("借还书库中存在超期书刊，是否查看？"), MsgButtons::YesNo, MsgIcon::Warning, kPrompt,
                  this)
               == MsgResult::Yes)
        open(kOverdue, Show::Child);
}

} // namespace korvel
