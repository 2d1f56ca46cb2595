#include "search/ui/addfindfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/querybuilder.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "search/titlesearch.h"
#include "search/ui/zsklistfrm.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::search {

namespace {

// Text1 selects its whole text when it takes the focus.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *box = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return false;
    }
};

} // namespace

AddFindFrm::AddFindFrm(std::function<ZSKListFrm *()> list, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_list(std::move(list))
{
    setObjectName(QStringLiteral("AddFindFrm"));
    setWindowTitle(QStringLiteral("书目检索"));
    m_title = new QLabel(QStringLiteral("检索条件:"), this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    m_text->setFont(font);
    m_text->installEventFilter(new SelectAllOnFocus(m_text));
    auto *query = new QPushButton(QStringLiteral("&F 检索"), this);
    query->setObjectName(QStringLiteral("CmdQuery"));
    query->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("&X 关闭"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    exit->setAutoDefault(false);
    connect(query, &QPushButton::clicked, this, &AddFindFrm::CmdQuery_Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_title);
    row->addWidget(m_text, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(query);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(420, 110);
}

void AddFindFrm::LoadFind(const QString &varFindKey)
{
    m_key = varFindKey;
    setWindowTitle(FieldSearch::caption(varFindKey));
    m_title->setText(FieldSearch::prompt(varFindKey));
}

void AddFindFrm::CmdQuery_Click()
{
    if (m_text->text().isEmpty()) {
        m_text->setFocus();
        return;
    }
    if (m_key == QLatin1String("ISBN")) {
        const TypedIsbn isbn = typedIsbn(m_text->text());
        m_text->setText(isbn.text);
        if (!isbn.right()
            && msgBox(isbn.check + QLatin1Char('\n') + QStringLiteral("是否使用该错误的ISBN号？(y/n)"), MsgButtons::YesNo,
                      MsgIcon::Information, QStringLiteral("操作提示"), this)
                   != MsgResult::Yes) {
            m_text->setFocus();
            return;
        }
    }
    const QString value = m_text->text();
    WaitCursor busy;
    TitleCondition condition;
    bool search = true;
    if (m_key == QLatin1String("barcode")) {
        Connection conn;
        if (SubLib::OpenConnection(conn) == SubLib::kOpen)
            condition = FieldSearch::barcodeCondition(conn, value);
        else
            condition = SqlWhere{QStringLiteral("zsk.zskid=?"), {qint64(0)}};
        SubLib::CloseConnection(conn);
    } else if (FieldSearch::isFragmentKey(m_key)) {
        condition = FieldSearch::search(QueryBuilder::dialectForSetting(gConnectionString), m_key, value);
    } else {
        search = false;
    }
    if (search) {
        if (ZSKListFrm *list = m_list ? m_list() : nullptr)
            list->LoadData(condition, QString());
    }
    busy.release();
    accept();
}

} // namespace korvel::search
