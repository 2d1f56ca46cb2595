#include "common/ui/queryfrm.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kDateMask = QStringLiteral("0000-00-00;_");

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QTextEdit *shownText(const QString &name, QWidget *parent)
{
    auto *t = new QTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setAcceptRichText(false);
    t->setFixedHeight(48);
    return t;
}
} // namespace

PressLabel::PressLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setLineWidth(2);
    setMinimumSize(56, 24);
    setRaised(true);
}

void PressLabel::setRaised(bool raised) { setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken); }

void PressLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QLabel::mousePressEvent(event);
}

void PressLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit released();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

QueryFrm::QueryFrm(QWidget *parent)
    : QDialog(parent), m_builder(QueryBuilder::dialectForSetting(gConnectionString))
{
    setObjectName(QStringLiteral("QueryFrm"));
    setWindowTitle(QStringLiteral("统计条件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("LFields"));
    // A pixel above and below each line: in 宋体's stand-in the ideographs
    // fill the whole line, and lines without a gap touch.
    m_fields->setSpacing(1);
    m_cSql = new QComboBox(this);
    m_cSql->setObjectName(QStringLiteral("cSql"));
    m_cFuhao = new QComboBox(this);
    m_cFuhao->setObjectName(QStringLiteral("cFuhao"));
    m_lSql = new QLineEdit(this);
    m_lSql->setObjectName(QStringLiteral("lSql"));
    m_add = button(QStringLiteral("Command3"), QStringLiteral("&A加入"), this);
    m_signSql = shownText(QStringLiteral("signSql"), this);
    m_totalSql = new QListWidget(this);
    m_totalSql->setObjectName(QStringLiteral("totalSql"));
    m_cOrderby = new QComboBox(this);
    m_cOrderby->setObjectName(QStringLiteral("cOrderby"));
    m_asc = new PressLabel(QStringLiteral("升序"), this);
    m_asc->setObjectName(QStringLiteral("Label3_0"));
    m_desc = new PressLabel(QStringLiteral("降序"), this);
    m_desc->setObjectName(QStringLiteral("Label3_1"));
    m_lOrderby = shownText(QStringLiteral("lOrderby"), this);
    auto *merge = button(QStringLiteral("Command1_0"), QStringLiteral("&U 条件合并"), this);
    auto *clear = button(QStringLiteral("Command2"), QStringLiteral("&C  清除"), this);
    auto *ok = button(QStringLiteral("Command1_1"), QStringLiteral("&O  确定"), this);
    auto *close = button(QStringLiteral("Command1_2"), QStringLiteral("&X  关闭"), this);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("查找项目"), this), 0, 0);
    entry->addWidget(m_cSql, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("查找关系"), this), 1, 0);
    entry->addWidget(m_cFuhao, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("查找条件"), this), 2, 0);
    entry->addWidget(m_lSql, 2, 1);
    entry->addWidget(m_add, 2, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(entry);
    right->addWidget(m_signSql);
    right->addWidget(m_totalSql);
    auto *sort = new QHBoxLayout;
    sort->addWidget(m_cOrderby, 1);
    sort->addWidget(m_asc);
    sort->addWidget(m_desc);
    right->addLayout(sort);
    right->addWidget(m_lOrderby);
    auto *top = new QHBoxLayout;
    top->addWidget(m_fields);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(merge);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    resize(620, 400);
    setFixedSize(sizeHint().expandedTo(QSize(620, 400)));

    connect(m_fields, &QListWidget::currentRowChanged, this, &QueryFrm::chooseField);
    // A click on the row that is already current changes no row, yet the
    // user may have moved cSql meanwhile: bring it back to the clicked field.
    connect(m_fields, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseField(m_fields->row(item)); });
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this] { m_cFuhao->setFocus(); });
    connect(m_cSql, &QComboBox::activated, this, &QueryFrm::loadOperators);
    connect(m_add, &QPushButton::clicked, this, &QueryFrm::addCondition);
    connect(merge, &QPushButton::clicked, this, &QueryFrm::closeGroup);
    connect(clear, &QPushButton::clicked, this, &QueryFrm::clearAll);
    connect(ok, &QPushButton::clicked, this, &QueryFrm::findData);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_asc, &PressLabel::pressed, this, [this] {
        m_asc->setRaised(false); m_desc->setRaised(true);
        QFont f = font(); f.setBold(true); m_asc->setFont(f); m_desc->setFont(font());
    });
    connect(m_desc, &PressLabel::pressed, this, [this] {
        m_desc->setRaised(false); m_asc->setRaised(true);
        QFont f = font(); f.setBold(true); m_desc->setFont(f); m_asc->setFont(font());
    });
    for (PressLabel *l : {m_asc, m_desc})
        connect(l, &PressLabel::released, this, [this] { m_asc->setRaised(true); m_desc->setRaised(true); });
    connect(m_asc, &PressLabel::clicked, this, [this] { addOrder(true); });
    connect(m_desc, &PressLabel::clicked, this, [this] { addOrder(false); });

    for (QWidget *w : {static_cast<QWidget *>(m_lSql), static_cast<QWidget *>(m_cSql),
                       static_cast<QWidget *>(m_cFuhao), static_cast<QWidget *>(m_signSql),
                       static_cast<QWidget *>(m_lOrderby)})
        w->installEventFilter(this);
}

void QueryFrm::LoadCombo(const QString &varFields, const QString &varDescript, const QString &varType)
{
    const QList<QueryField> fields = QueryBuilder::parseFields(varFields, varDescript, varType);
    QList<QueryField> all = m_builder.fields();
    all.append(fields);
    m_builder.setFields(all);
    for (const QueryField &f : fields) {
        m_fields->addItem(f.caption);
        m_cOrderby->addItem(f.caption);
        m_cSql->addItem(f.caption);
    }
    m_cOrderby->setCurrentIndex(-1);
    if (m_fields->count() > 0) {
        if (m_fields->currentRow() == 0)
            chooseField(0);
        else
            m_fields->setCurrentRow(0);
    }
}

void QueryFrm::chooseField(int index)
{
    if (index < 0)
        return;
    m_cSql->setCurrentIndex(index);
    loadOperators(index);
}

void QueryFrm::loadOperators(int index)
{
    if (index < 0 || index >= m_builder.fields().size())
        return;
    const FieldType type = m_builder.fields()[index].type;
    if (int(type) == m_nowType)
        return;
    m_nowType = int(type);
    m_cFuhao->clear();
    m_cFuhao->addItems(QueryBuilder::operatorWords(type));
    if (type == FieldType::Date) {
        m_lSql->clear();
        m_lSql->setInputMask(kDateMask);
    } else {
        m_lSql->setInputMask(QString());
        m_lSql->clear();
    }
    m_cFuhao->setCurrentIndex(0);
}

void QueryFrm::emptyValue()
{
    m_lSql->clear();
    m_lSql->setCursorPosition(0);
}

void QueryFrm::addCondition()
{
    const QString value = m_lSql->displayText();
    if (m_cSql->currentIndex() < 0)
        return;
    if (!m_builder.addCondition(m_cSql->currentIndex(), m_cFuhao->currentText(), value))
        return;
    m_signSql->setPlainText(m_builder.shownGroup());
    emptyValue();
}

void QueryFrm::closeGroup()
{
    if (!m_builder.closeGroup())
        return;
    m_totalSql->addItem(m_builder.closedGroups().constLast());
    m_signSql->clear();
}

void QueryFrm::addOrder(bool ascending)
{
    const QString caption = m_cOrderby->currentText();
    if (caption.isEmpty()) {
        msgBox(QStringLiteral("请选择排序项目，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical,
               QStringLiteral("操作提示"), this);
        m_cOrderby->setFocus();
        return;
    }
    if (!m_builder.addOrder(caption, ascending))
        return;
    m_lOrderby->setPlainText(m_builder.shownOrder());
    m_cOrderby->removeItem(m_cOrderby->currentIndex());
    m_cOrderby->setCurrentIndex(-1);
}

void QueryFrm::clearAll()
{
    m_signSql->clear();
    m_totalSql->clear();
    m_lOrderby->clear();
    emptyValue();
    m_cOrderby->clear();
    for (int i = 0; i < m_cSql->count(); ++i)
        m_cOrderby->addItem(m_cSql->itemText(i));
    m_cOrderby->setCurrentIndex(-1);
    m_builder.clear();
}

void QueryFrm::findData()
{
    const QueryBuilder query = m_builder;
    QueryTarget *target = passForm;
    accept();
    if (!target)
        return;
    const WaitCursor busy;
    target->loadQuery(query);
}

void QueryFrm::done(int result)
{
    m_builder.clear();
    m_nowType = -1;
    QDialog::done(result);
}

bool QueryFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lSql) {
        if (isEnter(event)) {
            addCondition();
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_lSql, [e = m_lSql] { e->selectAll(); });
    } else if (watched == m_cSql || watched == m_cFuhao) {
        if (isEnter(event)) {
            focusNextChild();
            return true;
        }
    } else if (watched == m_signSql || watched == m_lOrderby) {
        if (event->type() == QEvent::KeyPress)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
