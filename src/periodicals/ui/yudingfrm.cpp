#include "periodicals/ui/yudingfrm.h"
#include "common/ui/boxfocus.h"
#include "periodicals/numbertext.h"
#include "periodicals/ui/loadcheckdatafrm.h"
#include "common/codetables.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/issn.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::periodicals {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
constexpr int kTextLimits[8] = {20, 9, 30, 30, 0, 0, 0, 50};
const char *const kLabels[kSubscriptionFields] = {"征订编号：", "ISSN号：",  "期刊名称：", "  出版社：",
                                                  "  单  价：", "    数量：", "  金  额：", "  备  注：",
                                                  "征订类型：", "期刊语种：", "征订期间："};

bool isEditing(int mode)
{
    return mode == 1 || mode == 10;
}
} // namespace

bool SubscriptionList::findForward(qint64 id)
{
    for (pos = qMax(pos, 0); pos < ids.size(); ++pos) {
        if (ids.at(pos) == id)
            return true;
    }
    return false;
}

YuDingfrm::YuDingfrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("YuDingfrm"));
    setWindowTitle(QStringLiteral("期刊征订管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(6795 / 15, 3480 / 15);

    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPointSize(12);
    auto *fieldsFrame = new QFrame(this);
    fieldsFrame->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(fieldsFrame);
    auto label = [&](int field) {
        auto *l = new QLabel(QString::fromUtf8(kLabels[field]), fieldsFrame);
        l->setFont(labelFont);
        return l;
    };
    // Two columns of fields, the remark and the three lists as in the form's design.
    const int place[kSubscriptionFields][2] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2},
                                               {3, 0}, {5, 0}, {3, 2}, {4, 2}, {4, 0}};
    for (int i = 0; i < 8; ++i) {
        m_text[i] = new QLineEdit(fieldsFrame);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (kTextLimits[i] > 0)
            setTypingLimit(m_text[i], kTextLimits[i]);
        m_text[i]->installEventFilter(this);
        connect(m_text[i], &QLineEdit::textChanged, this, [this, i] { markChanged(i); });
    }
    for (int i = 0; i < 3; ++i) {
        m_combo[i] = new QComboBox(fieldsFrame);
        m_combo[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        m_combo[i]->setEditable(true);
        m_combo[i]->setInsertPolicy(QComboBox::NoInsert);
        m_combo[i]->installEventFilter(this);
        m_combo[i]->lineEdit()->installEventFilter(this);
        connect(m_combo[i], &QComboBox::editTextChanged, this, [this, i] { markChanged(Type + i); });
    }
    for (int f = 0; f < kSubscriptionFields; ++f) {
        grid->addWidget(label(f), place[f][0], place[f][1]);
        QWidget *box = f < 8 ? static_cast<QWidget *>(m_text[f]) : m_combo[f - 8];
        if (f == Memo)
            grid->addWidget(box, place[f][0], 1, 1, 3);
        else
            grid->addWidget(box, place[f][0], place[f][1] + 1);
    }

    auto *buttons = new QFrame(this);
    buttons->setFrameShape(QFrame::Box);
    auto *row = new QHBoxLayout(buttons);
    const char *navText[4] = {"|<", "<<", ">>", ">|"};
    const char *navTip[4] = {"第一条记录(Alt+F)", "上一条记录(Alt+P)", "下一条记录(Alt+N)", "最后一条记录(Alt+L)"};
    const char *navKey[4] = {"Alt+F", "Alt+P", "Alt+N", "Alt+L"};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new QPushButton(QString::fromLatin1(navText[i]), buttons);
        m_nav[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_nav[i]->setToolTip(QString::fromUtf8(navTip[i]));
        row->addWidget(m_nav[i]);
        connect(m_nav[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
        auto *key = new QShortcut(QKeySequence(QString::fromLatin1(navKey[i])), this);
        connect(key, &QShortcut::activated, this, [this, i] { navigate(i); });
    }
    row->addStretch();
    m_add = new QPushButton(QStringLiteral("&A  增加"), buttons);
    m_save = new QPushButton(QStringLiteral("&S  保存"), buttons);
    m_close = new QPushButton(QStringLiteral("&X  关闭"), buttons);
    m_add->setObjectName(QStringLiteral("Command2_0"));
    m_save->setObjectName(QStringLiteral("Command2_1"));
    m_close->setObjectName(QStringLiteral("Command2_2"));
    for (QPushButton *b : {m_add, m_save, m_close})
        row->addWidget(b);
    connect(m_add, &QPushButton::clicked, this, &YuDingfrm::addClick);
    connect(m_save, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fieldsFrame);
    layout->addWidget(buttons);

    // Load: nothing shown yet, the whole list open, the two code lists filled.
    m_save->setEnabled(false);
    setMode(100);
    openList();
    loadCombos();
}

YuDingfrm::~YuDingfrm() = default;

void YuDingfrm::setListFilter(const SqlWhere &where, const QString &orderBy)
{
    m_where = where;
    m_orderBy = orderBy;
    openList();
}

void YuDingfrm::openList()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    SubscriptionStore store(conn);
    const std::optional<QList<qint64>> ids = store.ids(m_where, m_orderBy);
    if (!ids) {
        unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    m_rs.ids = *ids;
    m_rs.pos = 0; // an open list stands on its first entry (after the last when empty)
}

void YuDingfrm::loadCombos()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    CodeTables tables(conn);
    const CodeKind kinds[2] = {CodeKind::SubscriptionType, CodeKind::Language};
    for (int i = 0; i < 2; ++i) {
        const QStringList values = tables.list(kinds[i]);
        if (!tables.errorText().isEmpty()) {
            unexpectedErrorCritical(tables.errorText(), this);
            return;
        }
        m_filling = true;
        const QString text = m_combo[i]->currentText();
        m_combo[i]->clear();
        m_combo[i]->addItems(values);
        m_combo[i]->setEditText(text);
        m_filling = false;
    }
}

void YuDingfrm::setMode(int mode)
{
    m_addType = mode;
    const bool editing = isEditing(mode);
    for (QLineEdit *t : m_text)
        t->setReadOnly(!editing);
    for (QComboBox *c : m_combo)
        c->lineEdit()->setReadOnly(!editing);
}

void YuDingfrm::clearMarks()
{
    std::fill(std::begin(m_changed), std::end(m_changed), false);
}

void YuDingfrm::markChanged(int field)
{
    if (m_filling || !isEditing(m_addType))
        return;
    m_changed[field] = true;
    m_save->setEnabled(true);
    if (field == Price || field == Count)
        m_text[Amount]->setText(productText(leadingDecimal(m_text[Price]->text()), leadingDecimal(m_text[Count]->text())));
}

QString YuDingfrm::field(int f) const
{
    return f < 8 ? m_text[f]->text() : m_combo[f - 8]->currentText();
}

QStringList YuDingfrm::fields() const
{
    QStringList out;
    for (int f = 0; f < kSubscriptionFields; ++f)
        out << field(f);
    return out;
}

void YuDingfrm::setField(int f, const QString &text)
{
    if (f < 8)
        m_text[f]->setText(text);
    else
        m_combo[f - 8]->setEditText(text);
}

void YuDingfrm::focusField(int f)
{
    if (f < 8)
        m_text[f]->setFocus();
    else
        m_combo[f - 8]->setFocus();
}

void YuDingfrm::focusFirstField()
{
    m_text[ZdCode]->setFocus();
}

void YuDingfrm::beginNewSubscription()
{
    setMode(1);
    for (int f = 0; f < kSubscriptionFields; ++f)
        setField(f, QString());
}

void YuDingfrm::moveData()
{
    m_filling = true;
    setMode(100);
    for (int f = 0; f < kSubscriptionFields; ++f)
        setField(f, QString());
    m_filling = false;
    clearMarks();
    m_qkid = 0;
    m_save->setEnabled(false);
    const qint64 id = m_rs.current();
    if (id == 0) {
        setWindowTitle(QStringLiteral("期刊征订-空"));
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    SubscriptionStore store(conn);
    const std::optional<QStringList> row = store.read(id);
    if (!row) {
        // Gone since the list was read: the position shows as empty.
        if (!store.errorText().isEmpty())
            unexpectedErrorCritical(store.errorText(), this);
        setWindowTitle(QStringLiteral("期刊征订-空"));
        return;
    }
    m_filling = true;
    for (int f = 0; f < kSubscriptionFields; ++f)
        setField(f, row->at(f));
    m_filling = false;
    m_qkid = id;
    setMode(10);
    clearMarks();
    m_save->setEnabled(false);
    setWindowTitle(QStringLiteral("期刊征订-%1").arg(id));
}

bool YuDingfrm::askToSave()
{
    if (!std::any_of(std::begin(m_changed), std::end(m_changed), [](bool b) { return b; }))
        return true;
    if (msgBox(QStringLiteral("该期刊订购资料已经发生修改，是否保存修改？"), MsgButtons::YesNo, MsgIcon::Information,
               kPrompt, this)
        != MsgResult::Yes)
        return true;
    return saveClick();
}

void YuDingfrm::addClick()
{
    if (!askToSave())
        return;
    for (auto *old : findChildren<loadCheckDatafrm *>())
        delete old;
    loadCheckDatafrm check(this, this);
    ui().execDialog(&check);
    focusFirstField();
}

bool YuDingfrm::validateSubscription()
{
    static const struct {
        int field;
        const char *message;
    } order[] = {
        {Name, "期刊征订'期刊名称'不能为空，取消该操作。"}, {Type, "期刊征订'征订类型'不能为空，取消该操作。"},
        {Language, "期刊征订'期刊语种'不能为空，取消该操作。"}, {Year, "期刊征订'征订期间'不能为空，取消该操作。"},
        {Price, "期刊征订'价  格'不能为空，取消该操作。"},    {Count, "期刊征订'数  量'不能为空，取消该操作。"},
        {Amount, "期刊征订'金  额'不能为空，取消该操作。"},
    };
    for (const auto &check : order) {
        if (field(check.field).isEmpty()) {
            msgBox(QString::fromUtf8(check.message), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            focusField(check.field);
            return false;
        }
    }
    // The code lists again: a save that left no box (a shortcut, or through
    // the leaving question) asks for a type or language without its row
    // too, so that none is stored unasked.
    for (int combo : {0, 1})
        if (!leaveCombo(combo))
            return false;
    // Numbers again: a save through the leaving question skips the checks
    // of leaving a field.
    const int bad = invalidNumberField(fields());
    if (bad >= 0) {
        msgBox(invalidNumberMessage(), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        focusField(bad);
        return false;
    }
    return true;
}

bool YuDingfrm::saveClick()
{
    if (!validateSubscription()) {
        m_failedSave = true;
        return false;
    }
    bool ok = true;
    if (m_addType == 1)
        ok = insertSubscription();
    else if (m_addType == 10)
        ok = updateSubscription();
    if (!ok)
        return false;
    m_failedSave = false;
    m_save->setEnabled(false);
    return true;
}

bool YuDingfrm::insertSubscription()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    SubscriptionStore store(conn);
    const qint64 id = store.insert(fields(), gOperatorName, SubLib::GetServerDate().date());
    if (id == 0) {
        unexpectedErrorCritical(store.errorText(), this);
        return false;
    }
    m_qkid = id;
    openList();
    if (!m_rs.ids.isEmpty())
        m_rs.pos = m_rs.ids.size() - 1;
    setMode(10);
    clearMarks();
    setWindowTitle(QStringLiteral("期刊征订-%1").arg(id));
    return true;
}

bool YuDingfrm::updateSubscription()
{
    QList<int> changed;
    for (int f = 0; f < kSubscriptionFields; ++f) {
        if (m_changed[f])
            changed << f;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    SubscriptionStore store(conn);
    if (!store.update(m_qkid, fields(), changed)) {
        unexpectedErrorCritical(
            store.errorText().isEmpty() ? QStringLiteral("期刊订购资料%1已不存在。").arg(m_qkid) : store.errorText(), this);
        return false;
    }
    clearMarks();
    return true;
}

void YuDingfrm::navigate(int button)
{
    if (!askToSave())
        return;
    const int n = m_rs.ids.size();
    switch (button) {
    case 0:
        if (n > 0)
            m_rs.pos = 0;
        break;
    case 1:
        if (!m_rs.bof())
            --m_rs.pos;
        break;
    case 2:
        if (!m_rs.eof())
            ++m_rs.pos;
        break;
    case 3:
        if (n > 0)
            m_rs.pos = n - 1;
        break;
    }
    moveData();
    m_save->setEnabled(false);
    m_failedSave = false;
}

bool YuDingfrm::leaveText(int index)
{
    if (!isEditing(m_addType))
        return true;
    QLineEdit *box = m_text[index];
    const QString text = box->text().trimmed();
    if (text != box->text())
        box->setText(text);
    if (text.isEmpty())
        return true;
    if (index == Issn) {
        const QString issn = normalizeISSN(text);
        if (issn != text)
            box->setText(issn);
        const QString check = checkISSN(issn);
        if (check != QStringLiteral("yes")
            && msgBox(check + QStringLiteral("\r\n是否使用该错误的ISSN号？(y/n)"), MsgButtons::YesNo,
                      MsgIcon::Information, kPrompt, this)
                   != MsgResult::Yes) {
            box->setFocus();
            return false;
        }
        return true;
    }
    if (index == Price || index == Count || index == Amount) {
        const std::optional<Decimal> d = parseDecimal(text);
        if (!d) {
            msgBox(invalidNumberMessage(), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            box->clear();
            box->setFocus();
            return false;
        }
        const QString plain = plainDecimal(*d);
        if (plain != text)
            box->setText(plain);
    }
    return true;
}

bool YuDingfrm::leaveCombo(int index)
{
    if (!isEditing(m_addType))
        return true;
    QComboBox *box = m_combo[index];
    const QString text = box->currentText().trimmed();
    if (text != box->currentText())
        box->setEditText(text);
    if (text.isEmpty())
        return true;
    if (index == 2) {
        const std::optional<QString> year = subscriptionYear(text);
        if (!year) {
            msgBox(QStringLiteral("无效期刊发行期间（如：2002）。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            box->setEditText(QString());
            box->setFocus();
            return false;
        }
        if (*year != text)
            box->setEditText(*year);
        return true;
    }
    const CodeKind kind = index == 0 ? CodeKind::SubscriptionType : CodeKind::Language;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CodeTables tables(conn);
    const bool exists = tables.exists(kind, text);
    if (!tables.errorText().isEmpty()) {
        unexpectedErrorCritical(tables.errorText(), this);
        return false;
    }
    if (exists)
        return true;
    const QString question = (index == 0 ? QStringLiteral("期刊类型：‘") : QStringLiteral("作品语言：‘")) + text
        + QStringLiteral("’不存在，是否添加。");
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this) == MsgResult::Yes) {
        if (!tables.add(kind, text)) {
            unexpectedErrorCritical(tables.errorText(), this);
            return false;
        }
        m_filling = true;
        box->addItem(text);
        box->setEditText(text);
        m_filling = false;
        return true;
    }
    box->setEditText(QString());
    box->setFocus();
    return false;
}

bool YuDingfrm::eventFilter(QObject *watched, QEvent *event)
{
    int text = -1;
    int combo = -1;
    for (int i = 0; i < 8; ++i) {
        if (watched == m_text[i])
            text = i;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched == m_combo[i] || watched == m_combo[i]->lineEdit())
            combo = i;
    }
    if (text < 0 && combo < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (text >= 0)
            QTimer::singleShot(0, m_text[text], &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        if (m_leaving || !leavesBox(event))
            break;
        if (combo >= 0 && watched != m_combo[combo])
            break;
        m_leaving = true;
        if (text >= 0)
            leaveText(text);
        else
            leaveCombo(combo);
        m_leaving = false;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void YuDingfrm::closeEvent(QCloseEvent *event)
{
    if (!askToSave()) {
        event->ignore();
        return;
    }
    m_addType = 0;
    m_qkid = 0;
    clearMarks();
    m_failedSave = false;
    m_where = SqlWhere();
    m_orderBy.clear();
    event->accept();
}

} // namespace korvel::periodicals
