#include "recordfiles/ui/marcmain.h"
#include "recordfiles/ui/frmselectmfile.h"
#include "recordfiles/ui/recforms.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/frmlook.h"
#include "common/ui/queryfrm.h"
#include "common/ui/uiseam.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace korvel::recordfiles {

namespace {
const QString kExportList = QStringLiteral("ZSKListFrm");
const QString kStoreList = QStringLiteral("TLKListFrm");
const QString kCutFile = QStringLiteral("frmCutFile");
const QString kUnionFile = QStringLiteral("frmUnionFile");
} // namespace

FormRegistry &recForms()
{
    static FormRegistry registry;
    return registry;
}

marcMain::marcMain(QWidget *parent)
    : WorkMainWindow(QStringLiteral("marcMain"), QStringLiteral("Korvel图书馆管理系统-----------marc处理工具"),
                     parent)
{
    buildMenus();
    buildToolbar();
    updateEntries();
    setClosingQuestion(QStringLiteral("确定要退出系统吗？"), MsgIcon::Warning,
                       QStringLiteral("青萝CNMARC处理工具-[退出]"), MsgDefault::First);
    FrmLook::showClosableIn(mdiArea(), QStringLiteral("RecDesk"));
}

QAction *marcMain::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void marcMain::updateEntries()
{
    for (const auto &[a, form] : m_entries)
        a->setEnabled(recForms().has(form));
}

void marcMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *m = bar->addMenu(QStringLiteral("marc数据导入"));
    m->setObjectName(QStringLiteral("daorumnu"));
    addItem(m, QStringLiteral("导入marc数据到套录库"), QStringLiteral("Ctrl+D"), QStringLiteral("mnuDaoru"),
            [this] { showSelectFile(); });

    m = bar->addMenu(QStringLiteral("书库数据导出"));
    m->setObjectName(QStringLiteral("daochumnu"));
    m_entries.append({addItem(m, QStringLiteral("导出为marc数据"), QStringLiteral("Ctrl+O"),
                              QStringLiteral("mnuDaochu"), [this] { LoadQuery(); }),
                      kExportList});

    m = bar->addMenu(QStringLiteral("套录数据维护"));
    m->setObjectName(QStringLiteral("deletemnu"));
    m_entries.append({addItem(m, QStringLiteral("维护套录数据"), QStringLiteral("Ctrl+W"),
                              QStringLiteral("mnuDelete"), [this] { LoadQuerydel(); }),
                      kStoreList});

    m = bar->addMenu(QStringLiteral("拆分合并机读目录文件"));
    m->setObjectName(QStringLiteral("mnuMarcFile"));
    m_entries.append({addItem(m, QStringLiteral("拆分机读目录文件"), QStringLiteral("Ctrl+C"),
                              QStringLiteral("ChaiFenFile"), [this] { showRegistered(kCutFile); }),
                      kCutFile});
    m_entries.append({addItem(m, QStringLiteral("合并机读目录文件"), QStringLiteral("Ctrl+U"),
                              QStringLiteral("HeBingFile"), [this] { showRegistered(kUnionFile); }),
                      kUnionFile});

    m = bar->addMenu(QStringLiteral("关于marc工具"));
    m->setObjectName(QStringLiteral("gongjumnu"));
    addItem(m, QStringLiteral("关于marc工具"), QStringLiteral("Ctrl+H"), QStringLiteral("aboutgongju"), [this] {
        showModalForm([](QWidget *p, int) { return new frmHelp(p); });
    });
    m->addSeparator()->setObjectName(QStringLiteral("fenge"));
    addItem(m, QStringLiteral("关于系统"), QStringLiteral("F1"), QStringLiteral("mnuHelp"), [this] {
        showModalForm([](QWidget *p, int) { return new AboutFrm(p); });
    });

    m = bar->addMenu(QStringLiteral("退出系统"));
    m->setObjectName(QStringLiteral("quitmnu"));
    addItem(m, QStringLiteral("退出系统"), QStringLiteral("Ctrl+Q"), QStringLiteral("mnuQuit"), [this] { close(); });
}

void marcMain::buildToolbar()
{
    QToolBar *bar = addMainToolBar();
    addToolButton(bar, QStringLiteral("marc数据导入"), QStringLiteral("daoru"), QStyle::SP_DialogOpenButton, false,
                  [this] { showSelectFile(); });
    m_entries.append({addToolButton(bar, QStringLiteral("书库数据导出"), QStringLiteral("daochu"),
                                    QStyle::SP_DialogSaveButton, false, [this] { LoadQuery(); }),
                      kExportList});
    m_entries.append({addToolButton(bar, QStringLiteral("套录数据维护"), QStringLiteral("delete"),
                                    QStyle::SP_FileDialogDetailedView, false, [this] { LoadQuerydel(); }),
                      kStoreList});
    m_entries.append({addToolButton(bar, QStringLiteral("拆分文件"), QStringLiteral("chaifen"),
                                    QStyle::SP_FileDialogListView, false, [this] { showRegistered(kCutFile); }),
                      kCutFile});
    m_entries.append({addToolButton(bar, QStringLiteral("合并文件"), QStringLiteral("hebing"),
                                    QStyle::SP_FileDialogContentsView, false, [this] { showRegistered(kUnionFile); }),
                      kUnionFile});
    addToolButton(bar, QStringLiteral("退出系统"), QStringLiteral("quit"), QStyle::SP_DialogCloseButton, false,
                  [this] { close(); });
}

void marcMain::showSelectFile()
{
    showModalForm([](QWidget *p, int) { return new frmSelectMFile(p); });
}

void marcMain::LoadQuery()
{
    const auto make = recForms().form(kExportList);
    if (!make)
        return;
    QWidget *list = showChildForm(kExportList, make);
    auto *target = dynamic_cast<QueryTarget *>(list);
    if (!target)
        return;
    QueryFrm query(this);
    query.passForm = target;
    query.LoadCombo(QStringLiteral("bookname,author,isbn,classcode,lagclass,publisher,pubdate,catatime"),
                    QStringLiteral("书名,著者,ISBN,分类号,语种,出版社,出版日期,入库日期"),
                    QStringLiteral("字符,字符,字符,字符,字符,字符,字符,日期"));
    ui().execDialog(&query);
}

void marcMain::LoadQuerydel()
{
    const auto make = recForms().form(kStoreList);
    if (!make)
        return;
    QWidget *list = showChildForm(kStoreList, make);
    auto *target = dynamic_cast<QueryTarget *>(list);
    if (!target)
        return;
    QueryFrm query(this);
    query.setObjectName(QStringLiteral("QueryFrmdel"));
    query.passForm = target;
    query.LoadCombo(QStringLiteral("bookname,author,isbn,classcode,lagclass,publisher,pubdate"),
                    QStringLiteral("书名,著者,ISBN,分类号,语种,出版社,出版日期"),
                    QStringLiteral("字符,字符,字符,字符,字符,字符,字符"));
    ui().execDialog(&query);
}

void marcMain::showRegistered(const QString &form)
{
    if (const auto make = recForms().form(form))
        showModalForm(make);
}

frmHelp::frmHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("【青萝软件】关于CNMARC工具"));
    auto *text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("RichTextBox1"));
    text->setReadOnly(true);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9);
    text->setFont(f);
    const QString body = QStringLiteral("    ");
    const QStringList lines = {
        QStringLiteral("                              关于cnmarc数据处理工具"), QString(), QString(),
        QStringLiteral(" 1.1 CNMARC工具说明"), QString(),
        body + QStringLiteral("这套MARC数据处理工具korvel图书馆系统的重要组成部分，也是现代图书馆进行机读目建库的重要工具。利用本工具可以极大的提高图书馆编目的准确性和效率。"),
        QStringLiteral(" 1.2 中国机读目录格式简介"), QString(),
        body + QStringLiteral("中国机读目录格式（cnmarc），使用于中国国家书目机构同其他国家书目机构以及中国国内图书馆与情报部门之间，以标准的计算机可读形式交换书目信息。"),
        QString(),
        body + QStringLiteral("中国机读目录格式在数据规范方面为书目数据库的建立和书目数据的处理提供参考依据。"), QString(),
        body + QStringLiteral("中国机读目录格式对专著、连续出版物、测绘资料、乐谱、声像等类文献的机读形式的书目记录，规定了字段标识符、指示符和子字段代码，以及书目记录的内容标识在磁带、软盘、光盘等载体上逻辑的和物理的形式。"),
        QStringLiteral(" 1.3 相关的标准"), QString(),
        body + QStringLiteral("GB 1988-80  信息处理交换用七位编码字符集"),
        body + QStringLiteral("GB 2311-80  信息处理交换用七位编码字符集的扩充方法"),
        body + QStringLiteral("GB 2901-82  文献信息交换用磁带格式"),
        body + QStringLiteral("GB 2659-81  世界各国和地区名称和代码"),
        body + QStringLiteral("GB 5195-86  国际标准书号（ISBN）"),
        body + QStringLiteral("GB 9999-88  国际标准刊号（ISSN）"),
        body + QStringLiteral("GB 13000-93  信息技术--通用多八位编码字符集"),
        body + QStringLiteral("GB 2260-84   中华人民共和国行政区划代码"),
    };
    text->setPlainText(lines.join(u'\n'));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    resize(600, 420);
    setFixedSize(size());
}

} // namespace korvel::recordfiles
