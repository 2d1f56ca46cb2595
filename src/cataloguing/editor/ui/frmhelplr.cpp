#include "cataloguing/editor/ui/frmhelplr.h"
#include "common/ui/boxfocus.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace korvel {

using namespace marced;

namespace {

constexpr int twips(int t) { return t / 15; }
const QColor kEditable(0xFF, 0xFF, 0xC0);
const QColor kFixed(0xC0, 0xC0, 0xC0);
const QColor kDropList(0xFF, 0xD0, 0xA0);

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

void setBase(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

FrmHelpLR::FrmHelpLR(const AidTable &table, int widthTwips, int heightTwips, QWidget *parent)
    : QDialog(parent), m_rules(table)
{
    setObjectName(table.formName);
    setWindowTitle(table.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(widthTwips), twips(heightTwips));
    setMouseTracking(true);

    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(14.25);
    for (int i = 0; i < m_rules.boxCount(); ++i) {
        const AidElement &e = m_rules.element(i);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setFont(boxFont);
        if (e.kind == AidKind::Fixed) {
            box->setEnabled(false);
            box->setText(e.fixedText);
            setBase(box, kFixed);
        } else {
            setTypingLimit(box, e.length);
            setBase(box, kEditable);
        }
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            if (!m_syncing)
                m_rules.setBox(i, text);
        });
        m_boxes << box;
    }
    for (int j = 0; j < table.labels.size(); ++j) {
        const AidLabel &l = table.labels[j];
        auto *label = new QLabel(l.caption, this);
        label->setObjectName(QStringLiteral("LabShuoMing_%1").arg(j));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        if (l.clickBox >= 0) {
            QFont f = label->font();
            f.setUnderline(true);
            label->setFont(f);
            label->setCursor(Qt::PointingHandCursor);
            label->setToolTip(l.tip);
        }
        m_labels << label;
    }
    for (int k = 0; k < table.dropBoxes.size(); ++k) {
        auto *pic = new QToolButton(this);
        pic->setObjectName(QStringLiteral("picClick_%1").arg(k));
        pic->setArrowType(Qt::DownArrow);
        pic->setFocusPolicy(Qt::NoFocus);
        connect(pic, &QToolButton::clicked, this, [this, k] { openDropList(k); });
        m_pics << pic;
    }

    auto *label1 = new QLabel(table.formName == QStringLiteral("frmHelpLR000") ? QStringLiteral("头标区格式")
                                                                               : QStringLiteral("100字段格式"),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    textMarc = new QLineEdit(this);
    textMarc->setObjectName(QStringLiteral("textMarc"));
    textMarc->setReadOnly(true);
    textMarc->setFocusPolicy(Qt::NoFocus);
    textMarc->setToolTip(table.valueTip);
    setTypingLimit(textMarc, table.valueLength);

    listLx = new QListWidget(this);
    listLx->setObjectName(QStringLiteral("listLx"));
    connect(listLx, &QListWidget::itemClicked, this, [this] { codeListClicked(); });
    connect(listLx, &QListWidget::itemDoubleClicked, this, [this] { codeListDoubleClicked(); });

    richTextTS = new QTextEdit(this);
    richTextTS->setObjectName(QStringLiteral("richTextTS"));
    richTextTS->setReadOnly(true);
    richTextTS->setFocusPolicy(Qt::ClickFocus);

    const QString captions[2] = {QStringLiteral("&S 确定"), QStringLiteral("&Q 取消")};
    const QString tips[2] = {QStringLiteral("确认修改"), QStringLiteral("取消修改")};
    for (int b = 0; b < 2; ++b) {
        cmdclick[b] = new QPushButton(captions[b], this);
        cmdclick[b]->setObjectName(QStringLiteral("cmdclick_%1").arg(b));
        cmdclick[b]->setToolTip(tips[b]);
        cmdclick[b]->setAutoDefault(false);
    }
    connect(cmdclick[0], &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdclick[1], &QPushButton::clicked, this, &QDialog::reject);

    // The drop list lies over the other controls while it is open.
    listMenu = new QListWidget(this);
    listMenu->setObjectName(QStringLiteral("listMenu"));
    setBase(listMenu, kDropList);
    listMenu->hide();
    listMenu->installEventFilter(this);
    listMenu->viewport()->installEventFilter(this);
    connect(listMenu, &QListWidget::itemDoubleClicked, this, [this] { pickFromDropList(); });

    // Tab order: the boxes top to bottom, the code list, OK, Cancel.
    QWidget *previous = nullptr;
    for (QWidget *w : m_boxes) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, listLx);
    setTabOrder(listLx, cmdclick[0]);
    setTabOrder(cmdclick[0], cmdclick[1]);
}

void FrmHelpLR::placeBox(int i, int left, int top, int width)
{
    m_boxes[i]->setGeometry(twips(left), twips(top), twips(width), twips(405));
}

void FrmHelpLR::placeLabel(int j, int top)
{
    m_labels[j]->setGeometry(twips(60), twips(top), twips(1560), twips(405));
    for (int box : m_rules.table().labels[j].boxes) {
        const int k = int(m_rules.table().dropBoxes.indexOf(box));
        if (k >= 0) {
            const QRect r = m_boxes[box]->geometry();
            m_pics[k]->setGeometry(r.right() + 3, r.top(), r.height(), r.height());
        }
    }
}

void FrmHelpLR::placeRest(int listLeft, int listWidth, QSize dropList)
{
    findChild<QLabel *>(QStringLiteral("Label1"))->setGeometry(twips(listLeft), twips(120), twips(listWidth), twips(300));
    textMarc->setGeometry(twips(listLeft), twips(420), twips(listWidth), twips(375));
    listLx->setGeometry(twips(listLeft), twips(900), twips(listWidth), twips(2400));
    richTextTS->setGeometry(twips(listLeft), twips(3420), twips(listWidth), twips(1620));
    const int buttonsTop = height() * 15 - 900;
    cmdclick[0]->setGeometry(twips(listLeft + listWidth - 2880), twips(buttonsTop), twips(1335), twips(495));
    cmdclick[1]->setGeometry(twips(listLeft + listWidth - 1335), twips(buttonsTop), twips(1335), twips(495));
    listMenu->resize(twips(dropList.width()), twips(dropList.height()));
}

void FrmHelpLR::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        formLoad();
    QDialog::showEvent(event);
}

void FrmHelpLR::formLoad()
{
    m_loaded = true;
    m_rules.load(incoming());
    syncBoxes();
    listLx->clear();
    listMenu->clear();
    listMenu->hide();
    richTextTS->clear();
}

void FrmHelpLR::BuildValue()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_rules.setBox(i, m_boxes[i]->text());
    m_rules.BuildValue();
    syncBoxes();
}

void FrmHelpLR::syncBoxes()
{
    m_syncing = true;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->text() != m_rules.box(i))
            m_boxes[i]->setText(m_rules.box(i));
    textMarc->setText(m_rules.value());
    m_syncing = false;
}

void FrmHelpLR::ShowCodeNote(int element, const QString &entry)
{
    const QString note = m_rules.noteOf(element, entry);
    if (!note.isEmpty())
        richTextTS->setPlainText(note);
}

void FrmHelpLR::fillList(QListWidget *list, const QStringList &entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentRow(-1);
    list->clearSelection();
}

void FrmHelpLR::enterBox(int i)
{
    const EntryAidRules::Listing listing = m_rules.enter(i);
    syncBoxes();
    if (m_rules.element(i).entries.isEmpty()) {
        listLx->clear();
        return;
    }
    fillList(listLx, listing.entries);
    if (listing.selected >= 0)
        listLx->setCurrentRow(listing.selected);
    ShowCodeNote(i, listing.selected >= 0 ? listing.entries[listing.selected] : QString());
}

void FrmHelpLR::leaveBox(int i)
{
    m_rules.leave(i);
    syncBoxes();
}

void FrmHelpLR::moveOn()
{
    focusNextChild();
}

bool FrmHelpLR::boxKey(int i, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down) {
        const int k = int(m_rules.table().dropBoxes.indexOf(i));
        if (k < 0)
            return false;
        openDropList(k);
        return true;
    }
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (!event->text().isEmpty())
        code = event->text().at(0).unicode();
    else
        return false;
    using Key = EntryAidRules::Key;
    switch (m_rules.keyPress(i, code)) {
    case Key::Pass:
        return false;
    case Key::Handled:
        syncBoxes();
        return true;
    case Key::MoveOn:
        moveOn();
        return true;
    case Key::AskChar:
    case Key::AskCode: {
        syncBoxes();
        const QString question = m_rules.element(i).kind == AidKind::Code ? aidCodeQuestion() : aidCharQuestion();
        if (msgBox(question, MsgButtons::YesNo, MsgIcon::Information, aidTitle(), this, MsgDefault::Second)
            == MsgResult::No)
            moveOn();
        return true;
    }
    case Key::BadYear:
        msgBox(aidYearMessage(), MsgButtons::Ok, MsgIcon::Information, aidTitle(), this);
        return true;
    }
    return false;
}

void FrmHelpLR::openDropList(int k)
{
    const AidTable &t = m_rules.table();
    if (k < 0 || k >= t.dropBoxes.size())
        return;
    const int element = t.dropBoxes[k];
    m_rules.setNowIndex(element);
    QStringList entries;
    for (const AidEntry &e : m_rules.element(element).entries)
        entries << e.entry;
    fillList(listMenu, entries);
    fillList(listLx, entries);
    const QRect anchor = m_boxes[t.dropAnchors[k]]->geometry();
    listMenu->move(anchor.left(), anchor.bottom() + 1 + twips(10));
    listMenu->show();
    listMenu->raise();
    listMenu->setFocus(Qt::OtherFocusReason);
    listMenu->clearSelection();
}

void FrmHelpLR::pickFromDropList()
{
    leaveDropList(true);
}

// Leaves the open drop list for the box of its element: with the code of
// the selected entry (an empty text when none is) or writing nothing.
void FrmHelpLR::leaveDropList(bool writeCode)
{
    const int element = m_rules.nowIndex();
    if (element >= 0) {
        if (writeCode) {
            const QList<QListWidgetItem *> selected = listMenu->selectedItems();
            m_rules.setBox(element, selected.isEmpty() ? QString() : m_rules.codeOf(element, selected.first()->text()));
            syncBoxes();
        }
        m_boxes[element]->setFocus(Qt::OtherFocusReason);
    }
    if (listMenu->isVisible()) {
        listMenu->hide();
        listMenu->clear();
    }
}

void FrmHelpLR::closeDropList()
{
    listMenu->hide();
    listMenu->clear();
    listLx->clear();
}

void FrmHelpLR::codeListClicked()
{
    const int element = m_rules.nowIndex();
    if (element >= 0 && listLx->currentItem())
        ShowCodeNote(element, listLx->currentItem()->text());
}

void FrmHelpLR::codeListDoubleClicked()
{
    const int element = m_rules.nowIndex();
    if (element < 0 || !m_rules.element(element).picksFromList)
        return;
    const QList<QListWidgetItem *> selected = listLx->selectedItems();
    m_rules.setBox(element, selected.isEmpty() ? QString() : m_rules.codeOf(element, selected.first()->text()));
    syncBoxes();
    m_boxes[element]->setFocus(Qt::OtherFocusReason);
}

void FrmHelpLR::ok()
{
    // The box the user was in is left first, so its rebuild counts.
    const int current = int(m_boxes.indexOf(qobject_cast<QLineEdit *>(focusWidget())));
    cmdclick[0]->setFocus(Qt::OtherFocusReason);
    if (current >= 0)
        leaveBox(current);
    handBack(m_rules.value());
    accept();
}

void FrmHelpLR::mouseMoveEvent(QMouseEvent *event)
{
    for (QLabel *label : m_labels)
        setTextColor(label, Qt::black);
    QDialog::mouseMoveEvent(event);
}

bool FrmHelpLR::eventFilter(QObject *watched, QEvent *event)
{
    const int i = int(m_boxes.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (i >= 0) {
        if (event->type() == QEvent::FocusIn && i != m_entered) {
            m_entered = i;
            enterBox(i);
        } else if (leavesBox(event)) {
            if (m_entered == i)
                m_entered = -1;
            leaveBox(i);
        }
        else if (event->type() == QEvent::KeyPress)
            return boxKey(i, static_cast<QKeyEvent *>(event));
        return false;
    }
    if (listMenu && (watched == listMenu || watched == listMenu->viewport())) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pickFromDropList();
                return true;
            }
            if (key == Qt::Key_Escape) {
                leaveDropList(false);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress
                   && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            leaveDropList(false);
            return true;
        } else if (event->type() == QEvent::FocusOut && watched == listMenu) {
            closeDropList();
        }
        return false;
    }
    const int j = int(m_labels.indexOf(qobject_cast<QLabel *>(watched)));
    if (j >= 0) {
        if (event->type() == QEvent::MouseMove) {
            setTextColor(m_labels[j], Qt::red);
            return true;
        }
        const int box = m_rules.table().labels[j].clickBox;
        if (event->type() == QEvent::MouseButtonRelease && box >= 0
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_boxes[box]->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The leader aid -------------------------------------------------------------

frmHelpLR000::frmHelpLR000(QWidget *parent) : FrmHelpLR(leaderAidTable(), 9165, 6465, parent)
{
    for (int i = 0; i < 13; ++i) {
        const int top = 240 + 420 * i;
        placeBox(i, 1740, top, 1755);
        placeLabel(i, top);
    }
    placeRest(3960, 4965, QSize(3495, 1680));
}

void frmHelpLR000::handBack(const QString &value)
{
    if (publicForm)
        publicForm->setPublicTouBiao(value);
}

// ---- The field-100 aid ------------------------------------------------------------

frmHelpLR100::frmHelpLR100(QWidget *parent) : FrmHelpLR(field100AidTable(), 10020, 6360, parent)
{
    // One row per label; the target-audience and character-set boxes share
    // their label's row.
    const AidTable &t = rules().table();
    for (int j = 0; j < t.labels.size(); ++j) {
        const int top = 270 + 450 * j;
        const QList<int> &boxes = t.labels[j].boxes;
        for (int n = 0; n < boxes.size(); ++n) {
            if (boxes.size() == 3)
                placeBox(boxes[n], 1800 + 480 * n, top, 435);
            else if (boxes.size() == 2)
                placeBox(boxes[n], 1800 + 600 * n, top, 555);
            else
                placeBox(boxes[n], 1800, top, 1755);
        }
        placeLabel(j, top);
    }
    placeRest(4080, 5700, QSize(4455, 2040));
}

void frmHelpLR100::handBack(const QString &value)
{
    if (publicForm)
        publicForm->setPublic100ZD(value);
}

EntryAids standardEntryAids()
{
    EntryAids aids;
    aids.has = [](EntryAid kind) { return kind != EntryAid::None; };
    aids.run = [](MarcEditor &editor, EntryAid kind, EntryAidReceiver &publicForm, QWidget *owner) {
        if (kind == EntryAid::Leader) {
            frmHelpLR000 aid(owner);
            aid.publicTouBiao = editor.publicTouBiao;
            aid.publicForm = &publicForm;
            ui().execDialog(&aid);
        } else if (kind == EntryAid::Field100a) {
            frmHelpLR100 aid(owner);
            aid.public100ZD = editor.public100ZD;
            aid.publicForm = &publicForm;
            ui().execDialog(&aid);
        }
    };
    return aids;
}

} // namespace korvel
