#include "circulation/readers/ui/dzaddfrm.h"
#include "circulation/readers/cardstate.h"
#include "circulation/readers/readerentry.h"
#include "circulation/readers/readerstore.h"
#include "common/globals.h"
#include "common/textcheck.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace korvel::circulation {

namespace {

// Twips to pixels at 96 dpi.
constexpr int px(int twips) { return twips / 15; }

const QString kRed = QStringLiteral("color: red");
const QString kLocked = QStringLiteral("color: red; background: #d4d0c8");

// The rule boxes Text1(8) to Text1(17) in the order of the check.
constexpr int kFirstRule = 8;
constexpr int kRuleCount = 10;

constexpr int kNameLimit = 10;
constexpr int kMemoLimit = 100;

QStringList documentKinds()
{
    return {QStringLiteral("身份证"), QStringLiteral("教师证"), QStringLiteral("学生证"),
            QStringLiteral("军官证"), QStringLiteral("驾驶证"), QStringLiteral("其它")};
}

bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

int DzaddFrm::shortHeight() { return px(4425); }
int DzaddFrm::tallHeight() { return px(6960); }

DzaddFrm::DzaddFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("DzaddFrm"));
    m_clock = [] { return SubLib::GetServerDate(); };
    buildForm();
    setTabOrder();
    // Load of the dialog.
    LoadCombo();
    showRules(false);
}

void DzaddFrm::buildForm()
{
    auto label = [](QWidget *parent, const QString &text, int x, int y, int w, bool red = false) {
        auto *l = new QLabel(text, parent);
        l->setGeometry(x, y, w, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (red)
            l->setStyleSheet(kRed);
        return l;
    };
    auto lineEdit = [](QWidget *parent, const QString &name, int x, int y, int w) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setGeometry(x, y, w, 22);
        return e;
    };
    auto combo = [](QWidget *parent, const QString &name, int x, int y, int w, bool editable) {
        auto *c = new QComboBox(parent);
        c->setObjectName(name);
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(x, y, w, 22);
        return c;
    };

    // Personal data.
    m_frame1 = new QGroupBox(QStringLiteral("读者资料"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(5, 2, 425, 290);
    QWidget *f1 = m_frame1;
    const int lx = 4, lw = 66, bx = 72, rlx = 184, rlw = 62, rbx = 248;
    auto row = [](int r) { return 18 + (r - 1) * 26; };

    label(f1, QStringLiteral("读者证号："), lx, row(1), lw, true);
    m_text1[0] = lineEdit(f1, QStringLiteral("Text1_0"), bx, row(1), 108);
    m_text1[0]->setStyleSheet(kRed);
    m_updateZheng = new QPushButton(QStringLiteral("修改读者证"), f1);
    m_updateZheng->setObjectName(QStringLiteral("cmdUpdateZheng"));
    m_updateZheng->setGeometry(rlx + 4, row(1) - 1, 90, 24);

    label(f1, QStringLiteral("姓名："), lx, row(2), lw);
    m_text1[1] = lineEdit(f1, QStringLiteral("Text1_1"), bx, row(2), 108);
    setTypingLimit(m_text1[1], kNameLimit);
    label(f1, QStringLiteral("性别："), rlx, row(2), rlw);
    m_combo1[0] = combo(f1, QStringLiteral("Combo1_0"), rbx, row(2), 92, true);
    m_combo1[0]->addItems({QStringLiteral("男"), QStringLiteral("女")});

    label(f1, QStringLiteral("读者类型："), lx, row(3), lw);
    m_combo1[1] = combo(f1, QStringLiteral("Combo1_1"), bx, row(3), 108, true);
    label(f1, QStringLiteral("有效状态："), rlx, row(3), rlw, true);
    m_combo1[3] = combo(f1, QStringLiteral("Combo1_3"), rbx, row(3), 92, true);
    m_combo1[3]->addItems({cardValid(), cardExpired(), cardLost(), cardWithdrawn()});
    m_combo1[3]->setStyleSheet(kRed);

    label(f1, QStringLiteral("办证日期："), lx, row(4), lw);
    m_text1[4] = lineEdit(f1, QStringLiteral("Text1_4"), bx, row(4), 108);
    label(f1, QStringLiteral("有效期限："), rlx, row(4), rlw);
    m_text1[5] = lineEdit(f1, QStringLiteral("Text1_5"), rbx, row(4), 92);

    label(f1, QStringLiteral("单位名称："), lx, row(5), lw);
    m_combo1[2] = combo(f1, QStringLiteral("Combo1_2"), bx, row(5), 268, true);

    // The photograph: a grey area with its hint, the picture above it.
    auto *photoArea = new QLabel(QStringLiteral(" \n选\n择\n照\n片"), f1);
    photoArea->setObjectName(QStringLiteral("labPhoto"));
    photoArea->setAlignment(Qt::AlignCenter);
    photoArea->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    photoArea->setGeometry(346, row(1), 72, row(5) + 22 - row(1));
    m_manPic = new QLabel(f1);
    m_manPic->setObjectName(QStringLiteral("ManPic"));
    m_manPic->setScaledContents(true);
    m_manPic->setGeometry(photoArea->geometry());
    m_manPic->installEventFilter(this);

    label(f1, QStringLiteral("证件类型："), lx, row(6), lw);
    m_combo2 = combo(f1, QStringLiteral("Combo2"), bx, row(6), 108, false);
    label(f1, QStringLiteral("证件号码："), rlx, row(6), rlw, true);
    m_text2[0] = lineEdit(f1, QStringLiteral("Text2_0"), rbx, row(6), 170);
    m_text2[0]->setStyleSheet(kRed);
    label(f1, QStringLiteral("Email："), lx, row(7), lw);
    m_text2[1] = lineEdit(f1, QStringLiteral("Text2_1"), bx, row(7), 346);
    m_text2[1]->setStyleSheet(kRed);
    label(f1, QStringLiteral("家庭住址："), lx, row(8), lw);
    m_text2[2] = lineEdit(f1, QStringLiteral("Text2_2"), bx, row(8), 346);
    label(f1, QStringLiteral("备注："), lx, row(9), lw);
    m_memo = new QPlainTextEdit(f1);
    m_memo->setObjectName(QStringLiteral("Text1_6"));
    m_memo->setTabChangesFocus(true);
    m_memo->setGeometry(bx, row(9), 346, 50);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &DzaddFrm::limitMemo);

    // Counters and buttons right of the personal data.
    const int cx = 436, cw = 98;
    auto counter = [&](int index, const QString &caption, int y, bool red) {
        auto *l = new QLabel(caption, this);
        l->setGeometry(cx, y, cw, 18);
        if (red)
            l->setStyleSheet(kRed);
        m_text1[index] = lineEdit(this, QStringLiteral("Text1_%1").arg(index), cx, y + 18, cw);
        m_text1[index]->setReadOnly(true);
        m_text1[index]->setStyleSheet(kLocked);
        return l;
    };
    counter(18, QStringLiteral("已借(文)："), 4, false)->hide();
    m_text1[18]->hide();
    counter(19, QStringLiteral("已借(理)："), 44, false)->hide();
    m_text1[19]->hide();
    counter(3, QStringLiteral("已借册数："), 8, true);
    counter(20, QStringLiteral("预借册数："), 52, true);
    auto button = [this, cx, cw](const QString &name, const QString &text, int y) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setGeometry(cx, y, cw, 30);
        return b;
    };
    m_save = button(QStringLiteral("CmdSave"), QStringLiteral("保 存(&S)"), 124);
    m_quit = button(QStringLiteral("CmdQuit"), QStringLiteral("退 出(&Q)"), 164);
    m_xianShi = button(QStringLiteral("cmdXianShi"), QStringLiteral("参 数(&C)"), 204);
    m_updateZheng->setAutoDefault(false);

    // The reader's copy of the loan rules.
    m_frame2 = new QGroupBox(QStringLiteral("流通参数信息---(下面参数的修改只影响该读者)"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(5, 296, 530, 164);
    QWidget *f2 = m_frame2;
    auto ruleBox = [&](int index, const QString &caption, int x, int y, bool red = false) {
        label(f2, caption, x, y, 128, red);
        m_text1[index] = lineEdit(f2, QStringLiteral("Text1_%1").arg(index), x + 130, y, 110);
        m_text1[index]->setAlignment(Qt::AlignCenter);
    };
    auto ruleRow = [](int r) { return 20 + r * 23; };
    ruleBox(7, QStringLiteral("读者类型："), 4, ruleRow(0));
    ruleBox(8, QStringLiteral("可借天数(天)："), 4, ruleRow(1));
    ruleBox(2, QStringLiteral("可借册数(册)："), 4, ruleRow(2), true);
    ruleBox(9, QStringLiteral("超期罚款(元/天)："), 4, ruleRow(3));
    ruleBox(10, QStringLiteral("污损罚款(倍)："), 4, ruleRow(4));
    ruleBox(11, QStringLiteral("丢失罚款(倍)："), 4, ruleRow(5));
    ruleBox(12, QStringLiteral("可续借次数(次)："), 264, ruleRow(0));
    ruleBox(13, QStringLiteral("可续借天数(天)："), 264, ruleRow(1));
    ruleBox(14, QStringLiteral("可预借天数(天)："), 264, ruleRow(2));
    ruleBox(15, QStringLiteral("可预借册数(册)："), 264, ruleRow(3));
    // Below the frame's visible area.
    ruleBox(16, QStringLiteral("文艺类可借册数(册)："), 4, ruleRow(7));
    ruleBox(17, QStringLiteral("理科类可借册数(册)："), 264, ruleRow(7));
    m_text1[7]->setReadOnly(true);
    for (int i = 0; i < 2; ++i) {
        m_check1[i] = new QCheckBox(i == 0 ? QStringLiteral("有过期书刊时还可以借书") : QStringLiteral("可以无证借书"), f2);
        m_check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        m_check1[i]->setStyleSheet(kRed);
        m_check1[i]->setGeometry(300, ruleRow(4 + i), 220, 22);
        m_check1[i]->installEventFilter(this);
    }

    for (QLineEdit *e : m_text1)
        if (e)
            e->installEventFilter(this);
    m_memo->installEventFilter(this);
    for (QLineEdit *e : m_text2)
        e->installEventFilter(this);
    for (QComboBox *c : m_combo1) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    m_combo2->installEventFilter(this);

    setFixedWidth(px(8100));
    connect(m_save, &QPushButton::clicked, this, &DzaddFrm::CmdSave_Click);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_xianShi, &QPushButton::clicked, this, &DzaddFrm::cmdXianShi_Click);
    connect(m_updateZheng, &QPushButton::clicked, this, &DzaddFrm::cmdUpdateZheng_Click);
    connect(m_combo1[1], &QComboBox::activated, this, &DzaddFrm::copyTypeRules);
}

void DzaddFrm::setTabOrder()
{
    QList<QWidget *> order = {m_text1[0], m_text1[1], m_combo1[0], m_combo1[1], m_combo1[3], m_text1[4],
                              m_text1[5], m_combo1[2], m_combo2, m_text2[0], m_text2[1], m_text2[2], m_memo,
                              m_text1[7], m_text1[8], m_text1[2]};
    for (int i = 9; i <= 17; ++i)
        order << m_text1[i];
    order << m_check1[0] << m_check1[1] << m_save << m_quit << m_text1[3] << m_text1[20] << m_xianShi
          << m_updateZheng;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

QDate DzaddFrm::serverDate() const { return m_clock().date(); }

void DzaddFrm::showRules(bool shown)
{
    m_frame2->setVisible(shown);
    setFixedHeight(shown ? tallHeight() : shortHeight());
}

void DzaddFrm::LoadCombo()
{
    m_combo2->clear();
    m_combo2->addItems(documentKinds());
    m_combo2->setCurrentIndex(0);
    m_combo1[0]->setEditText(QStringLiteral("男"));
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReaderStore store(conn);
    m_combo1[1]->addItems(store.readerTypes());
    m_combo1[2]->addItems(store.readerUnits());
    SubLib::CloseConnection(conn);
}

void DzaddFrm::SetDataMode(const QString &mode)
{
    m_dataMode = mode.toUpper();
    m_save->setEnabled(m_dataMode == QLatin1String("A") || m_dataMode == QLatin1String("E"));
}

void DzaddFrm::ClearFields()
{
    for (QLineEdit *e : m_text1)
        if (e)
            e->clear();
    m_memoByProgram = true;
    m_memo->clear();
    m_memoByProgram = false;
    for (QLineEdit *e : m_text2)
        e->clear();
    for (QComboBox *c : m_combo1) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QCheckBox *c : m_check1)
        c->setChecked(false);
    setPhoto(QString(), false);
}

void DzaddFrm::InfoLoad(const QString &readerCode)
{
    m_oldReaderCode.clear();
    const bool editing = m_dataMode == QLatin1String("E");
    m_updateZheng->setVisible(editing);
    m_updateZheng->setEnabled(editing);
    m_text1[7]->setReadOnly(true);
    const bool adding = readerCode.isEmpty();
    m_text1[0]->setEnabled(adding);
    m_combo1[1]->setEnabled(adding);
    setWindowTitle(adding ? QStringLiteral("新增读者信息") : QStringLiteral("修改读者信息"));
    ClearFields();

    if (adding) {
        const QDate today = serverDate();
        m_text1[2]->setText(QStringLiteral("0"));
        m_text1[3]->setText(QStringLiteral("0"));
        m_text1[4]->setText(readerDateText(today));
        m_text1[5]->setText(defaultTermText(today));
        m_combo1[3]->setEditText(cardValid());
        return;
    }

    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen) {
        m_save->setEnabled(false);
        return;
    }
    ReaderStore store(conn);
    const std::optional<ReaderView> v = store.load(readerCode);
    SubLib::CloseConnection(conn);
    if (!v) {
        m_save->setEnabled(false);
        return;
    }
    m_text1[0]->setText(v->readercode);
    m_text1[1]->setText(v->name);
    m_combo1[0]->setEditText(v->sex);
    m_combo1[1]->setEditText(v->readerclass); // no pick: the reader keeps its own rules
    m_combo1[2]->setEditText(v->readunit);
    m_text1[2]->setText(v->rules.bookcount);
    m_text1[3]->setText(v->orderbook);
    m_combo1[3]->setEditText(v->readstatus);
    m_text1[4]->setText(readerDateText(v->paperdate));
    m_text1[5]->setText(readerDateText(v->term));
    if (!v->photo.isEmpty())
        setPhoto(v->photo, false);
    m_memoByProgram = true;
    m_memo->setPlainText(v->memo);
    m_memoByProgram = false;
    m_text1[7]->setText(v->readerclass);
    const LoanRuleTexts &r = v->rules;
    const QString rules[kRuleCount] = {r.daycount, r.fine,       r.defile,     r.lost,     r.recount,
                                       r.reday,    r.orderday,   r.ordercount, r.acount,   r.bcount};
    for (int i = 0; i < kRuleCount; ++i)
        m_text1[kFirstRule + i]->setText(rules[i]);
    m_text1[18]->setText(v->yAcount);
    m_text1[19]->setText(v->yBcount);
    m_text1[20]->setText(v->yordercshu);
    m_check1[0]->setChecked(r.ifcanre);
    m_check1[1]->setChecked(r.wuzheng);
    if (v->hasExtension) {
        const QString kind = v->zhenghaolx.isNull() ? QStringLiteral("其它") : v->zhenghaolx;
        int index = m_combo2->findText(kind);
        if (index < 0) {
            // A kind outside the list (stored by an older program) is shown as it is.
            m_combo2->addItem(kind);
            index = m_combo2->count() - 1;
        }
        m_combo2->setCurrentIndex(index);
        m_text2[0]->setText(v->zhenghao);
        m_text2[1]->setText(v->email);
        m_text2[2]->setText(v->dizhi);
    } else {
        m_combo2->setCurrentIndex(m_combo2->findText(QStringLiteral("其它")));
    }
}

bool DzaddFrm::ValidateReader()
{
    const QDate today = serverDate();
    ReaderEntryTexts t;
    t.card = m_text1[0]->text();
    t.name = m_text1[1]->text();
    t.quota = m_text1[2]->text();
    t.type = m_combo1[1]->currentText();
    t.unit = m_combo1[2]->currentText();
    t.unitListEmpty = m_combo1[2]->count() == 0;
    t.issued = m_text1[4]->text();
    t.term = m_text1[5]->text();
    t.state = m_combo1[3]->currentText();
    for (int i = 0; i < kRuleCount; ++i)
        t.rules << m_text1[kFirstRule + i]->text();
    const EntryCheck c = checkReaderEntry(t, today);
    if (t.quota != m_text1[2]->text())
        m_text1[2]->setText(t.quota);
    if (t.state != m_combo1[3]->currentText())
        m_combo1[3]->setEditText(t.state);
    if (!c.passed()) {
        if (c.focus == EntryFocus::Rule && m_frame2->isHidden())
            showRules(true);
        msgBox(c.message, MsgButtons::Ok, c.exclamation ? MsgIcon::Warning : MsgIcon::Information, c.title, this);
        switch (c.focus) {
        case EntryFocus::Stay: break;
        case EntryFocus::Card: m_text1[0]->setFocus(); break;
        case EntryFocus::Name: m_text1[1]->setFocus(); break;
        case EntryFocus::Unit: m_combo1[2]->setFocus(); break;
        case EntryFocus::Issued:
            m_text1[4]->setEnabled(true);
            m_text1[4]->setFocus();
            break;
        case EntryFocus::Term:
            m_text1[5]->setEnabled(true);
            m_text1[5]->setFocus();
            break;
        case EntryFocus::Rule: m_text1[kFirstRule + c.rule]->setFocus(); break;
        }
        return true;
    }
    // Adding: the card number as typed must be new.
    if (m_dataMode != QLatin1String("A"))
        return false;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    ReaderStore store(conn);
    const bool taken = store.exists(m_text1[0]->text());
    SubLib::CloseConnection(conn);
    if (!taken)
        return false;
    msgBox(readermsg::duplicateOnCheck(), MsgButtons::Ok, MsgIcon::Warning, QString(), this);
    m_text1[0]->setFocus();
    return true;
}

void DzaddFrm::CmdSave_Click()
{
    if (ValidateReader())
        return;
    // The quota and the loan period must be set; the quota box is the one
    // number box the check before saving leaves to this test.
    for (int index : {2, 8}) {
        const std::optional<int> n = readerCount(m_text1[index]->text());
        if (n && *n != 0)
            continue;
        showRules(true);
        msgBox(n ? readermsg::missingRules() : readermsg::badRule(), MsgButtons::Ok, MsgIcon::Information,
               readermsg::promptTitle(), this);
        m_text1[index]->setFocus();
        return;
    }
    if (SaveReader() != 0)
        return;
    if (m_dataMode == QLatin1String("A")) {
        emit readerAdded(trimBlanks(m_text1[0]->text()));
        m_text1[0]->clear();
        m_text1[1]->clear();
        m_text1[0]->setFocus();
    } else {
        accept();
    }
}

bool DzaddFrm::readEntry(ReaderEntry *e) const
{
    e->readercode = trimBlanks(m_text1[0]->text());
    e->name = m_text1[1]->text();
    e->sex = m_combo1[0]->currentText();
    e->readerclass = m_combo1[1]->currentText();
    e->readunit = m_combo1[2]->currentText();
    e->readstatus = m_combo1[3]->currentText();
    e->photo = photoPath();
    e->memo = m_memo->toPlainText();
    const std::optional<QDate> issued = readerDate(m_text1[4]->text());
    const std::optional<QDate> term = readerDate(m_text1[5]->text());
    if (!issued || !term)
        return false;
    e->paperdate = *issued;
    e->term = *term;
    LoanRules &r = e->rules;
    int *counts[] = {&r.bookcount, &r.daycount, &r.recount, &r.reday, &r.orderday, &r.ordercount, &r.acount,
                     &r.bcount};
    const int countBoxes[] = {2, 8, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 8; ++i) {
        const std::optional<int> n = readerCount(m_text1[countBoxes[i]]->text());
        if (!n)
            return false;
        *counts[i] = *n;
    }
    Money *amounts[] = {&r.fine, &r.defile, &r.lost};
    for (int i = 0; i < 3; ++i) {
        const std::optional<Money> m = readerAmount(m_text1[9 + i]->text());
        if (!m)
            return false;
        *amounts[i] = *m;
    }
    r.ifcanre = m_check1[0]->isChecked();
    r.wuzheng = m_check1[1]->isChecked();
    e->zhenghaolx = m_combo2->currentText();
    e->zhenghao = m_text2[0]->text();
    e->email = m_text2[1]->text();
    e->dizhi = m_text2[2]->text();
    return true;
}

void DzaddFrm::showSaveFailure(const QString &title, const QString &error)
{
    SubLib::ShowErrorMessage(title, error.isEmpty() ? QStringLiteral("未知错误") : error);
}

int DzaddFrm::SaveReader()
{
    const bool adding = m_dataMode == QLatin1String("A");
    if (!adding && m_dataMode != QLatin1String("E"))
        return 1;
    ReaderEntry e;
    if (!readEntry(&e)) {
        // Only reached when the check before saving was passed over.
        msgBox(readermsg::badRule(), MsgButtons::Ok, MsgIcon::Information, readermsg::promptTitle(), this);
        return -1;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return 1;
    ReaderStore store(conn);
    ReaderSaveResult r;
    if (adding)
        r = store.add(e);
    else if (!m_updateZheng->isEnabled() && !m_oldReaderCode.isEmpty())
        r = store.changeNumber(m_oldReaderCode, e);
    else
        r = store.update(e);
    SubLib::CloseConnection(conn);
    switch (r.kind) {
    case ReaderSaveResult::Saved: return 0;
    case ReaderSaveResult::Duplicate:
        msgBox(readermsg::duplicateOnSave(), MsgButtons::Ok, MsgIcon::Information, readermsg::promptTitle(), this);
        m_text1[0]->setFocus();
        return -1;
    case ReaderSaveResult::Failed:
        showSaveFailure(adding ? readermsg::addFailed() : readermsg::editFailed(), r.error);
        return -1;
    }
    return -1;
}

void DzaddFrm::cmdXianShi_Click()
{
    const bool shown = m_frame2->isHidden();
    showRules(shown);
    if (shown)
        m_text1[8]->setFocus();
}

void DzaddFrm::cmdUpdateZheng_Click()
{
    m_updateZheng->setEnabled(false);
    m_text1[0]->setEnabled(true);
    m_text1[0]->setFocus();
    m_oldReaderCode = trimBlanks(m_text1[0]->text());
}

void DzaddFrm::copyTypeRules()
{
    const QString type = m_combo1[1]->currentText();
    if (type.isEmpty())
        return;
    m_text1[7]->setText(type);
    std::optional<LoanRuleTexts> rules;
    bool read = false;
    Connection conn;
    if (conn.open(gConnectionString)) {
        ReaderStore store(conn);
        rules = store.typeRules(type);
        read = store.errorText().isEmpty();
    }
    if (!read)
        return; // nothing to copy from; the boxes stay as they were
    QLineEdit *boxes[] = {m_text1[2],  m_text1[8],  m_text1[9],  m_text1[10], m_text1[11], m_text1[12],
                          m_text1[13], m_text1[14], m_text1[15], m_text1[16], m_text1[17]};
    if (!rules) {
        // A type without rules: every rule box 0, until the operator sets them.
        for (QLineEdit *b : boxes)
            b->setText(QStringLiteral("0"));
        m_check1[0]->setChecked(false);
        m_check1[1]->setChecked(false);
        return;
    }
    const QString values[] = {rules->bookcount, rules->daycount, rules->fine,       rules->defile,
                              rules->lost,      rules->recount,  rules->reday,      rules->orderday,
                              rules->ordercount, rules->acount,  rules->bcount};
    for (int i = 0; i < 11; ++i)
        if (!values[i].isNull())
            boxes[i]->setText(values[i]);
    m_check1[0]->setChecked(rules->ifcanre);
    m_check1[1]->setChecked(rules->wuzheng);
}

void DzaddFrm::refillList(int index)
{
    if ((index != 1 && index != 2) || m_combo1[index]->count() > 0)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReaderStore store(conn);
    const QString text = m_combo1[index]->currentText();
    m_combo1[index]->addItems(index == 1 ? store.readerTypes() : store.readerUnits());
    m_combo1[index]->setEditText(text);
    SubLib::CloseConnection(conn);
}

void DzaddFrm::termShortcut()
{
    const std::optional<QDate> issued = readerDate(m_text1[4]->text());
    const QDate base = issued ? *issued : serverDate();
    if (const std::optional<QDate> term = termFromYears(m_text1[5]->text(), base))
        m_text1[5]->setText(readerDateText(*term));
}

QString DzaddFrm::photoPath() const { return m_manPic->toolTip(); }

void DzaddFrm::setPhoto(const QString &path, bool keepPictureOnFailure)
{
    m_manPic->setToolTip(path);
    if (path.isEmpty()) {
        m_manPic->clear();
        return;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (!image.isNull())
        m_manPic->setPixmap(QPixmap::fromImage(image));
    else if (!keepPictureOnFailure)
        m_manPic->clear();
}

void DzaddFrm::SelectPicture()
{
    const QString path = ui().openFileName(
        this, QString(), QString(),
        QStringLiteral("Bitmaps (*.BMP *.bmp);;GIF Images (*.GIF *.gif);;JPEG Images (*.JPG *.jpg);;"
                       "All Pictures (*.BMP *.bmp *.GIF *.gif *.JPG *.jpg)"));
    if (!path.isEmpty())
        setPhoto(path, true);
}

void DzaddFrm::SelectCancel() { setPhoto(QString(), false); }

void DzaddFrm::selectWhole(QWidget *box)
{
    QTimer::singleShot(0, box, [box] {
        if (auto *e = qobject_cast<QLineEdit *>(box)) {
            // Caret at the start, the whole text selected.
            e->setSelection(int(e->text().size()), -int(e->text().size()));
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(box)) {
            QTextCursor c = m->textCursor();
            c.movePosition(QTextCursor::End);
            c.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
            m->setTextCursor(c);
        }
    });
}

void DzaddFrm::limitMemo()
{
    const QString text = m_memo->toPlainText();
    if (m_memoByProgram) {
        m_memoBefore = text;
        return;
    }
    // What the user types or pastes: no control characters, at most 100
    // characters (a longer text the program put there stays editable).
    const bool control = hasControlCharacters(text) && !hasControlCharacters(m_memoBefore);
    const bool tooLong = text.size() > kMemoLimit && text.size() > m_memoBefore.size();
    if (!control && !tooLong) {
        m_memoBefore = text;
        return;
    }
    const int position = qMin(m_memo->textCursor().position(), int(m_memoBefore.size()));
    m_memoByProgram = true;
    m_memo->setPlainText(m_memoBefore);
    m_memoByProgram = false;
    QTextCursor c = m_memo->textCursor();
    c.setPosition(position);
    m_memo->setTextCursor(c);
    if (control)
        QTimer::singleShot(0, this, [this] {
            msgBox(refusedInputMessage(), MsgButtons::Ok, MsgIcon::Information, readermsg::promptTitle(), this);
        });
}

void DzaddFrm::keyPressEvent(QKeyEvent *event)
{
    // 参 数(&C) is the dialog's cancel button: Esc shows or hides the
    // rules frame and never closes the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_xianShi->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DzaddFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_manPic) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            SelectPicture();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            const int chosen = ui().popupMenu(
                this, {QStringLiteral("取消照片"), QStringLiteral("-"), QStringLiteral("选择照片")}, QCursor::pos());
            if (chosen == 1)
                SelectCancel();
            else if (chosen == 3)
                SelectPicture();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    int text1 = -1;
    for (int i = 0; i < 21; ++i)
        if (watched == m_text1[i])
            text1 = i;
    if (watched == m_memo)
        text1 = 6;
    const bool text2 = watched == m_text2[0] || watched == m_text2[1] || watched == m_text2[2];
    int combo1 = -1;
    for (int i = 0; i < 4; ++i)
        if (watched == m_combo1[i] || watched == m_combo1[i]->lineEdit())
            combo1 = i;

    if (event->type() == QEvent::FocusIn) {
        if (text1 >= 0 || text2)
            selectWhole(static_cast<QWidget *>(watched));
        else if (combo1 >= 0)
            refillList(combo1);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (text1 >= 0 && k->key() == Qt::Key_Down) {
        if (text1 == 4 || text1 == 5)
            m_text1[text1]->setText(readerDateText(serverDate()));
        selectWhole(static_cast<QWidget *>(watched));
        return true;
    }
    if (!isEnter(k) || k->modifiers() & ~Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    if (text1 == 5)
        termShortcut();
    if (text1 >= 0 || text2 || combo1 >= 0 || watched == m_combo2 || watched == m_check1[0]
        || watched == m_check1[1]) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel::circulation
