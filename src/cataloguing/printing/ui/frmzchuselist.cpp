#include "cataloguing/printing/ui/frmzchuselist.h"
#include "cataloguing/printing/booknumberuse.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
using gridformat::px;

QFont songti(double points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}
} // namespace

FrmZchUseList::FrmZchUseList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ZchUseList"));
    setWindowTitle(QStringLiteral("种次号使用情况列表"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(6360), px(6150));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *label = new QLabel(QStringLiteral("输入分类号"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(songti(14.25));
    m_text = new QLineEdit(frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFont(songti(14.25));
    m_text->installEventFilter(this);
    m_query = new QPushButton(QStringLiteral("查看（&F）"), frame);
    m_query->setObjectName(QStringLiteral("cmdQuery"));
    m_query->setAutoDefault(false);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(label);
    row->addWidget(m_text, 1);
    row->addWidget(m_query);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(songti(12));
    m_list->setFixedSize(px(4455), px(5340) - px(900));
    auto *quit = new QPushButton(QStringLiteral("退出（&Q）"), this);
    quit->setObjectName(QStringLiteral("cmdQuit"));
    quit->setAutoDefault(false);

    auto *body = new QHBoxLayout;
    body->addWidget(m_list);
    body->addWidget(quit, 0, Qt::AlignBottom);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(frame);
    lay->addLayout(body, 1);

    connect(m_query, &QPushButton::clicked, this, &FrmZchUseList::query);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmZchUseList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn)
            m_text->selectAll();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_query->setFocus();
                query();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmZchUseList::query()
{
    if (m_text->text().trimmed().isEmpty()) {
        m_text->setFocus();
        return;
    }
    m_list->clear();
    Connection conn;
    QList<ZchUseList::Row> rows;
    QString error;
    if (!conn.open(gConnectionString) || !ZchUseList::getRecordset(conn, m_text->text(), &rows, &error)) {
        msgBox(QStringLiteral("出现以外错误!详细信息如下：\r\n") + (error.isEmpty() ? conn.errorText() : error),
               MsgButtons::Ok, MsgIcon::None, QStringLiteral("操作提示"), this);
        return;
    }
    conn.close();
    for (const ZchUseList::Row &r : rows)
        m_list->addItem(ZchUseList::line(r));
    m_text->setFocus();
}

} // namespace korvel
