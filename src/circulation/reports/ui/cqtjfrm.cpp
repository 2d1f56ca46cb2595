#include "circulation/reports/ui/cqtjfrm.h"

#include "circulation/reports/ui/cqlistfrm.h"
#include "common/database.h"
#include "common/ui/listtools.h"
#include "common/ui/sublib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

using circulation::OverdueLoans;

CqTjFrm::CqTjFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CqTjFrm"));
    setWindowTitle(QStringLiteral("超期统计"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    const QString captions[] = {QStringLiteral("单个读者超期情况"), QStringLiteral("某单位读者超期情况"),
                                QStringLiteral("某类型读者超期情况")};
    for (int i = 0; i < 3; ++i) {
        m_check[i] = new QCheckBox(captions[i], frame);
        m_check[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        grid->addWidget(m_check[i], i, 0);
        connect(m_check[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    m_check[0]->setToolTip(QStringLiteral("输入姓名或条码号"));
    m_reader = new QLineEdit(frame);
    m_reader->setObjectName(QStringLiteral("Text1"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    m_reader->setFont(font);
    m_reader->installEventFilter(this);
    enterMovesOn(m_reader);
    m_unit = new QComboBox(frame);
    m_unit->setObjectName(QStringLiteral("Combo1"));
    m_unit->setEditable(true);
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    m_class = new QComboBox(frame);
    m_class->setObjectName(QStringLiteral("Combo2"));
    m_class->setEditable(true);
    m_class->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_reader, 0, 1);
    grid->addWidget(m_unit, 1, 1);
    grid->addWidget(m_class, 2, 1);

    auto *ok = new QPushButton(QStringLiteral("&T 统计"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    auto *exit = new QPushButton(QStringLiteral("&X 关闭"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    ok->setAutoDefault(false);
    exit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(5835 / 15, 2490 / 15);
}

circulation::OverdueCriteria CqTjFrm::criteria() const
{
    circulation::OverdueCriteria c;
    c.byReader = m_check[0]->isChecked();
    c.reader = m_reader->text();
    c.byUnit = m_check[1]->isChecked();
    c.unit = m_unit->currentText();
    c.byClass = m_check[2]->isChecked();
    c.readerClass = m_class->currentText();
    return c;
}

void CqTjFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const SqlWhere filter = OverdueLoans::criteriaFilter(conn.dialect(), criteria(), where);
    conn = Connection();
    CQListFrm *list = CQListFrm::instance();
    list->show();
    list->raise();
    list->activateWindow();
    list->loadData(filter, orderby);
    close();
}

void CqTjFrm::Check1_Click(int index)
{
    QComboBox *box = index == 1 ? m_unit : (index == 2 ? m_class : nullptr);
    if (!box)
        return;
    if (!m_check[index]->isChecked()) {
        box->clear();
        box->setEditText(QString());
        return;
    }
    if (index == 1)
        LoadUnits();
    else
        LoadReaderTypes();
}

void CqTjFrm::LoadUnits()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QString error;
    const QStringList units = OverdueLoans::units(conn, &error);
    m_unit->clear();
    m_unit->addItems(units);
    m_unit->setEditText(QString());
}

void CqTjFrm::LoadReaderTypes()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QString error;
    const QStringList types = OverdueLoans::readerClasses(conn, &error);
    m_class->clear();
    m_class->addItems(types);
    m_class->setEditText(QString());
}

bool CqTjFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reader && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_reader, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
