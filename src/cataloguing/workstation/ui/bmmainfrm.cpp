#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/acceptedorders.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/cgbmfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include "common/ui/report/reportpreview.h"
#include <QToolBar>
#include <QToolButton>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kTitleForm = QStringLiteral("BMmangerfrm");
const QString kNone;
} // namespace

BmMainFrm::BmMainFrm(QWidget *parent)
    : WorkMainWindow(QStringLiteral("BmMainFrm"),
                     QStringLiteral("Korvel图书馆管理集成系统V4.1-------------------图书编目子系统"), parent)
{
    buildMenus();
    buildToolbar();
    updateEntries();
    setClosingQuestion(QStringLiteral("确定要退出编目子系统吗？（Y/N）"), MsgIcon::Critical, QStringLiteral("退出"),
                       MsgDefault::Second);
    finishLoad(QStringLiteral("Panels_%1"));
}

void BmMainFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto modalEntry = [this](QMenu *m, const QString &text, const QString &key, const QString &name,
                             const QString &form, int arg) {
        m_entries.append({addItem(m, text, key, name, [this, form, arg] { showModal(form, arg); }), form});
    };

    QMenu *m = bar->addMenu(QStringLiteral("《中图法》简表"));
    addItem(m, QStringLiteral("《中图法》简表"), QStringLiteral("F2"), QStringLiteral("mnuFenlei"),
            [this] { showClassViewer(); });

    m = bar->addMenu(QStringLiteral("编目参数（&M）"));
    modalEntry(m, QStringLiteral("文献类型定义"), QStringLiteral("Ctrl+W"), QStringLiteral("mnuWxlx"),
               QStringLiteral("BmcsFrm"), 0);
    modalEntry(m, QStringLiteral("分类号定义"), QStringLiteral("Ctrl+Z"), QStringLiteral("mnuFlh"),
               QStringLiteral("BmcsFrm"), 1);
    modalEntry(m, QStringLiteral("著者号定义"), QStringLiteral("Ctrl+F"), QStringLiteral("mnuZzh"),
               QStringLiteral("BmcsFrm"), 2);
    m->addSeparator();
    modalEntry(m, QStringLiteral("藏址定义"), QStringLiteral("Ctrl+H"), QStringLiteral("mnuCzk"),
               QStringLiteral("BmcsFrm"), 3);
    m->addSeparator();
    m_entries.append({addItem(m, QStringLiteral("出版库定义"), QStringLiteral("Ctrl+P"), QStringLiteral("mnuCbk"),
                              [this] { showChild(QStringLiteral("publisherfrm")); }),
                      QStringLiteral("publisherfrm")});
    m->addSeparator();
    modalEntry(m, QStringLiteral("远程编目服务器参数"), kNone, QStringLiteral("mnuServer"),
               QStringLiteral("dataServer"), 0);

    m = bar->addMenu(QStringLiteral("编目操作（&B）"));
    m_entries.append({addItem(m, QStringLiteral("新书编目"), QStringLiteral("Ctrl+N"), QStringLiteral("mnuXsbm"),
                              [this] { StartNewCataloguing(); }),
                      kTitleForm});
    addItem(m, QStringLiteral("marc编目"), QStringLiteral("Ctrl+M"), QStringLiteral("mnuMarcbm"), nullptr);
    m->addSeparator();
    m_entries.append({addItem(m, QStringLiteral("编目统计"), QStringLiteral("Ctrl+T"), QStringLiteral("mnuBmtj"),
                              [this] { showWindow(QStringLiteral("BmTj1Frm"), false); }),
                      QStringLiteral("BmTj1Frm")});
    m_entries.append({addItem(m, QStringLiteral("编目浏览"), QStringLiteral("Ctrl+Q"), QStringLiteral("mnuBmList"),
                              [this] { showChild(QStringLiteral("BmtjFrm")); }),
                      QStringLiteral("BmtjFrm")});
    addItem(m, QStringLiteral("资金统计"), QStringLiteral("Ctrl+J"), QStringLiteral("mnuZjTj"),
            [this] { mnuZjTj_Click(); });
    m_entries.append({addItem(m, QStringLiteral("典藏管理"), QStringLiteral("Ctrl+D"), QStringLiteral("mnuDcgl"),
                              [this] { showChild(QStringLiteral("DcglFrm")); }),
                      QStringLiteral("DcglFrm")});

    m = bar->addMenu(QStringLiteral("统计打印"));
    m_entries.append({addItem(m, QStringLiteral("编目打印"), QStringLiteral("Ctrl+B"), QStringLiteral("mnuBmdy"),
                              [this] { showWindow(QStringLiteral("BmdyFrm"), false); }),
                      QStringLiteral("BmdyFrm")});
    modalEntry(m, QStringLiteral("补缺打印"), QStringLiteral("Ctrl+A"), QStringLiteral("mnuBuQue"),
               QStringLiteral("BuQuePrintFrm"), 0);
    m->addSeparator();
    m_entries.append({addItem(m, QStringLiteral("编目打印   （辽宁）"), kNone, QStringLiteral("mnuBmdyln"),
                              [this] { showWindow(QStringLiteral("BmdylnFrm"), false); }),
                      QStringLiteral("BmdylnFrm")});
    modalEntry(m, QStringLiteral("补缺打印   （辽宁）"), kNone, QStringLiteral("mnuBuQueln"),
               QStringLiteral("BuQuePrintlnFrm"), 0);
    m->addSeparator();
    m_entries.append({addItem(m, QStringLiteral("新书通报报表打印"), QStringLiteral("Ctrl+X"),
                              QStringLiteral("mnuNewBook"),
                              [this] { showWindow(QStringLiteral("frmNewBookPrint"), true); }),
                      QStringLiteral("frmNewBookPrint")});
    m->addSeparator();
    m_entries.append({addItem(m, QStringLiteral("馆藏分类统计"), kNone, QStringLiteral("mnuZskfltj"),
                              [this] { showWindow(QStringLiteral("frmZSKfltj"), true); }),
                      QStringLiteral("frmZSKfltj")});
    m->addSeparator();
    modalEntry(m, QStringLiteral("图书卡片打印"), QStringLiteral("Ctrl+Y"), QStringLiteral("mnuKapian"),
               QStringLiteral("frmTuShuKaPianprint"), 0);
    m->addSeparator();
    modalEntry(m, QStringLiteral("种次号使用情况报表"), kNone, QStringLiteral("mnuZchUse"),
               QStringLiteral("frm_ZchUseList"), 0);

    m = bar->addMenu(QStringLiteral("系统管理（&X）"));
    addItem(m, QStringLiteral("修改口令"), QStringLiteral("Ctrl+E"), QStringLiteral("mnuPassword"),
            [this] { showPasswordDialog(); });
    m->addSeparator();
    addItem(m, QStringLiteral("打印机设置"), QStringLiteral("Ctrl+F1"), QStringLiteral("mnuPrinter"),
            [this] { showPrinterSetup(); });
    addItem(m, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("mnuRegion"),
            [this] { showRegionalHint(); });
    m->addSeparator();
    addItem(m, QStringLiteral("关于系统(&H)"), kNone, QStringLiteral("mnuAbout"),
            [this] { AboutFrm::showModal(this); });

    QAction *quit = bar->addAction(QStringLiteral("退出系统（&Q）"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

QAction *BmMainFrm::addButton(const QString &text, const QString &key, QStyle::StandardPixmap icon, bool tip,
                              std::function<void()> handler)
{
    return addToolButton(m_toolbar, text, key, icon, tip, std::move(handler));
}

void BmMainFrm::addGap(int width)
{
    addToolGap(m_toolbar, width);
}

void BmMainFrm::buildToolbar()
{
    m_toolbar = addMainToolBar();

    addGap(8);
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("新书编目"), QStringLiteral("Xsbm"), QStyle::SP_FileIcon, true,
                                [this] { StartNewCataloguing(); }),
                      kTitleForm});
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("编目打印"), QStringLiteral("Bmdy"), QStyle::SP_DialogSaveButton, true,
                                [this] { showWindow(QStringLiteral("BmdyFrm"), false); }),
                      QStringLiteral("BmdyFrm")});
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("编目统计"), QStringLiteral("Bmtj"), QStyle::SP_FileDialogInfoView,
                                true, [this] { showWindow(QStringLiteral("BmTj1Frm"), false); }),
                      QStringLiteral("BmTj1Frm")});
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("编目浏览"), QStringLiteral("BmList"),
                                QStyle::SP_FileDialogDetailedView, false,
                                [this] { showChild(QStringLiteral("BmtjFrm")); }),
                      QStringLiteral("BmtjFrm")});
    m_toolbar->addSeparator();
    addButton(QStringLiteral("资金统计"), QStringLiteral("ZjTj"), QStyle::SP_FileDialogListView, false,
              [this] { mnuZjTj_Click(); });
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("典藏管理"), QStringLiteral("Dcgl"), QStyle::SP_DirIcon, true,
                                [this] { showChild(QStringLiteral("DcglFrm")); }),
                      QStringLiteral("DcglFrm")});
    m_toolbar->addSeparator();
    // The suite has no book-registration form; the button stays disabled.
    QAction *tsdj = addButton(QStringLiteral("图书登记"), QStringLiteral("Tsdj"), QStyle::SP_FileDialogNewFolder,
                              true, nullptr);
    m_entries.append({tsdj, QStringLiteral("<none>")});
    m_toolbar->addSeparator();
    m_entries.append({addButton(QStringLiteral("编目参数"), QStringLiteral("Bmcs"), QStyle::SP_FileDialogContentsView,
                                true, [this] { showModal(QStringLiteral("BmcsFrm"), 0); }),
                      QStringLiteral("BmcsFrm")});
    m_toolbar->addSeparator();
    addButton(QStringLiteral("修改口令"), QStringLiteral("Password"), QStyle::SP_DialogApplyButton, true,
              [this] { showPasswordDialog(); });
    addGap(24);
    m_toolbar->addSeparator();
    addButton(QStringLiteral("退出编目"), QStringLiteral("Quit"), QStyle::SP_DialogCloseButton, true,
              [this] { close(); });
}

void BmMainFrm::updateEntries()
{
    for (const auto &entry : m_entries) {
        const QString &form = entry.second;
        const bool there = form == kTitleForm ? catforms::hasTitleForm() : catForms().has(form);
        entry.first->setEnabled(there);
    }
}

QAction *BmMainFrm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void BmMainFrm::StartNewCataloguing()
{
    std::optional<bool> waiting;
    {
        Connection conn;
        if (SubLib::OpenConnection(conn) != SubLib::kOpen)
            return;
        waiting = AcceptedOrders::anyWaiting(conn);
        if (!waiting) {
            unexpectedError(conn.errorText(), this);
            return;
        }
    }
    if (*waiting) {
        switch (msgBox(QStringLiteral("图书采购中发现验收未编目的图书，是否接受编目？"), MsgButtons::YesNoCancel,
                       MsgIcon::Warning, kPrompt, this)) {
        case MsgResult::Yes: {
            CgbmFrm list(this);
            ui().execDialog(&list);
            return;
        }
        case MsgResult::No:
            break;
        default:
            return;
        }
    }
    if (catforms::hasTitleForm())
        catforms::titleForm().show(this);
}

void BmMainFrm::mnuZjTj_Click()
{
    QueryFrm frm(this);
    frm.passForm = this;
    frm.LoadCombo(FundStatistics::fields(), FundStatistics::captions(), FundStatistics::types());
    frm.setWindowTitle(QStringLiteral("资金统计"));
    ui().execDialog(&frm);
}

void BmMainFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    ReportData data;
    QString error;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        unexpectedError(conn.errorText(), this);
        return;
    }
    if (!FundStatistics::run(conn, where, orderby, &data, &error)) {
        unexpectedError(error, this);
        return;
    }
    conn.close();
    m_lastReport = showReportPreview(this, FundStatistics::report(gOwnerName), data);
}

void BmMainFrm::showModal(const QString &form, int arg)
{
    showModalForm(catForms().form(form), arg);
}

void BmMainFrm::showChild(const QString &form)
{
    showChildForm(form, catForms().form(form));
}

void BmMainFrm::showWindow(const QString &form, bool owned)
{
    showOwnWindow(form, catForms().form(form), owned);
}

void BmMainFrm::showClassViewer()
{
    showOwnWindow(QStringLiteral("fenleihelp"), [](QWidget *, int) { return new fenleihelp(nullptr); }, false);
}

} // namespace korvel
