#include "cataloguing/editor/ui/marceditor.h"
#include "cataloguing/editor/ui/frmhelplr.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "common/ui/createmenu.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

namespace korvel {

using namespace marced;

namespace {

constexpr int twips(int t) { return t / 15; }
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kCtrlE = 5;

const QString kTitle = QStringLiteral("操作提示");
const QString kInCellTip = QStringLiteral("鼠标右击可大屏幕编辑,回车结束输入返回,按【Esc】取消");
const QString kEnlargedTip = QStringLiteral("双击可结束输入返回,按【Esc】取消");
const QString kText1Tip = QStringLiteral("回车结束输入返回，按【Esc】取消");
const QString kListTip = QStringLiteral("双击可返回,右击或按【Esc】取消");
const QColor kGrey(0xC0, 0xC0, 0xC0);

int keyCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return kEnter;
    if (e->key() == Qt::Key_Escape)
        return kEsc;
    if (e->key() == Qt::Key_E && (e->modifiers() & Qt::ControlModifier))
        return kCtrlE;
    return 0;
}

EntryAids &aidStore()
{
    static EntryAids aids = standardEntryAids();
    return aids;
}

} // namespace

void setEntryAids(const EntryAids &aids)
{
    aidStore() = aids;
}

const EntryAids &entryAids()
{
    return aidStore();
}

void useEntryAids(MarcEditorHost &host, marced::EntryAidReceiver &publicForm, QWidget *owner)
{
    host.hasEntryAid = [](marced::EntryAid kind) { return entryAids().has && entryAids().has(kind); };
    host.runEntryAid = [&publicForm, owner](MarcEditor &editor, marced::EntryAid kind) {
        if (entryAids().run)
            entryAids().run(editor, kind, publicForm, owner);
    };
}

// ---- MarcCellEdit ------------------------------------------------------------

MarcCellEdit::MarcCellEdit(QWidget *parent) : QPlainTextEdit(parent) {}

int MarcCellEdit::room() const
{
    const int selected = int(textCursor().selectedText().size());
    return m_limit - (int(toPlainText().size()) - selected);
}

void MarcCellEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    const bool typing = !t.isEmpty() && t[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (m_limit > 0 && typing && room() < int(t.size()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void MarcCellEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QString text = withoutCrLf(source->text());
    if (m_limit > 0)
        text = text.left(qMax(0, room()));
    insertPlainText(text);
}

// ---- MarcEditor -----------------------------------------------------------

MarcEditor::MarcEditor(const MarcEditorHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    if (!m_host.isbnTest)
        m_host.isbnTest = [](const QString &) { return QStringLiteral("yes"); };
    QTableWidget *g = m_host.Grid1;
    g->setColumnCount(5);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    connect(g, &QTableWidget::cellClicked, this, [this] { gridClick(); });
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { gridDblClick(); });

    m_host.richText->hide();
    m_host.richText->setObjectName(QStringLiteral("richText"));
    m_host.richText->installEventFilter(this);
    m_host.richText->viewport()->installEventFilter(this);

    QLineEdit *t = m_host.Text1;
    t->hide();
    t->setObjectName(QStringLiteral("Text1"));
    QPalette pal = t->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 192));
    t->setPalette(pal);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    t->setFont(font);
    t->setToolTip(kText1Tip);
    t->installEventFilter(this);

    for (QListWidget *list : {m_host.zdList, m_host.Zzdlist}) {
        list->hide();
        list->setSortingEnabled(true);
        list->setToolTip(QStringLiteral("请选择marc字段"));
        QPalette lp = list->palette();
        lp.setColor(QPalette::Base, QColor(255, 224, 192));
        list->setPalette(lp);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { pickListChoose(list); });
    }
    m_host.zdList->setObjectName(QStringLiteral("zdList"));
    m_host.Zzdlist->setObjectName(QStringLiteral("Zzdlist"));
}

void MarcEditor::resetMembers()
{
    mouseFlag.clear();
    changeFlag.clear();
    nowRow = 0;
    nowCol = 0;
}

void MarcEditor::tell(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle, m_host.Picture1);
}

// ---- Grid ------------------------------------------------------------------

void MarcEditor::FitGrid()
{
    m_host.Grid1->setGeometry(m_host.Picture1->contentsRect());
}

void MarcEditor::FormatGrid()
{
    QTableWidget *g = m_host.Grid1;
    g->setHorizontalHeaderLabels({QStringLiteral("行数"), QStringLiteral("字段说明"), QStringLiteral("标识符"),
                                  QStringLiteral("子字段说明"), QStringLiteral("字段内容")});
    // 标识符 takes 600 twips, not 450, to show its caption whole in 宋体 9
    // pt; 子字段说明 gives up the 150 twips, so the grid keeps its width.
    const int widths[] = {0, 2000, 600, 1850, m_host.contentWidthTwips};
    for (int c = 0; c < 5; ++c)
        g->setColumnWidth(c, twips(widths[c]));
    g->setColumnHidden(0, true);
    for (int c = 0; c < 5; ++c)
        if (QTableWidgetItem *h = g->horizontalHeaderItem(c))
            h->setTextAlignment(c == 0 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem *item = g->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                g->setItem(r, c, item);
            }
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (c >= 1 && c <= 3)
                item->setBackground(kGrey);
        }
    if (g->rowCount() > 0)
        g->setCurrentCell(0, qMax(1, g->currentColumn()));
}

void MarcEditor::ResetGrid()
{
    FitGrid();
    m_host.Grid1->clearContents();
    m_host.Grid1->setRowCount(1);
    FormatGrid();
}

void MarcEditor::ParseRecordToGrid(const QByteArray &record)
{
    ResetGrid();
    ParsedRecord parsed = marced::ParseRecordToGrid(record);
    if (!parsed.hasLeader)
        return;
    publicTouBiao = parsed.leader;
    if (parsed.badDirectory) {
        if (msgBox(badDirectoryQuestion(), MsgButtons::YesNo, MsgIcon::Information, kTitle, m_host.Picture1)
            == MsgResult::Yes) {
            FrmMessage list(m_host.Picture1);
            list.setReport(marc::recordText(record));
            ui().execDialog(&list);
        }
        FormatGrid();
        return;
    }
    const QString notesMessage = m_host.files.LoadFieldNotes(parsed.grid);
    showGrid(parsed.grid);
    if (!notesMessage.isEmpty())
        tell(notesMessage);
}

MarcGrid MarcEditor::grid() const
{
    const QTableWidget *g = m_host.Grid1;
    MarcGrid out;
    out.removeRow(1);
    for (int r = 0; r < g->rowCount(); ++r) {
        GridRow row;
        for (int c = 1; c <= 4; ++c) {
            const QTableWidgetItem *item = g->item(r, c);
            const QString text = item ? item->text() : QString();
            switch (c) {
            case ColNote: row.note = text; break;
            case ColId: row.id = text; break;
            case ColSubNote: row.subNote = text; break;
            default: row.content = text; break;
            }
        }
        out.appendRow(row);
    }
    if (out.rowCount() == 0)
        out.appendRow({});
    return out;
}

void MarcEditor::showGrid(const MarcGrid &grid)
{
    m_host.Grid1->clearContents();
    m_host.Grid1->setRowCount(grid.rowCount());
    for (int r = 1; r <= grid.rowCount(); ++r)
        setGridRow(r, grid.row(r));
    FormatGrid();
}

void MarcEditor::setGridRow(int row, const GridRow &cells)
{
    QTableWidget *g = m_host.Grid1;
    const QString texts[] = {QString(), cells.note, cells.id, cells.subNote, cells.content};
    for (int c = 0; c < 5; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (c >= 1 && c <= 3)
            item->setBackground(kGrey);
        g->setItem(row - 1, c, item);
    }
}

void MarcEditor::insertGridRow(int row, const GridRow &cells)
{
    m_host.Grid1->insertRow(row - 1);
    setGridRow(row, cells);
}

int MarcEditor::currentRow() const
{
    return m_host.Grid1->currentRow() + 1;
}

void MarcEditor::setCurrentCell(int row, int column)
{
    if (row >= 1 && row <= m_host.Grid1->rowCount())
        m_host.Grid1->setCurrentCell(row - 1, qBound(1, column, 4));
}

// ---- Record out and checks -------------------------------------------------

QByteArray MarcEditor::madeMyMarc()
{
    QString error;
    const QByteArray record = marced::madeMyMarc(grid(), publicTouBiao, QDateTime::currentDateTime(), &error);
    if (record.isEmpty())
        tell(error);
    return record;
}

void MarcEditor::checkRecord()
{
    const QString report = RecordChecks(m_host.files, m_host.isbnTest).report(grid());
    if (report.isEmpty()) {
        tell(QStringLiteral("校对通过！"));
        return;
    }
    FrmMessage list(m_host.Picture1);
    list.setReport(report);
    ui().execDialog(&list);
}

// ---- Placing and locking ----------------------------------------------------

void MarcEditor::placeOverCell(QWidget *editor, int row, int column)
{
    QTableWidget *g = m_host.Grid1;
    if (row < 1 || row > g->rowCount())
        return;
    const QRect cell = g->visualRect(g->model()->index(row - 1, column));
    const QPoint at = g->viewport()->mapTo(m_host.Picture1, cell.topLeft());
    editor->setGeometry(QRect(at, cell.size()));
}

void MarcEditor::placeOverRightHalf(QWidget *editor)
{
    const QRect g = m_host.Grid1->geometry();
    editor->setGeometry(g.left() + g.width() / 2, g.top(), g.width() / 2, g.height());
}

void MarcEditor::lockHost(bool locked)
{
    m_host.Grid1->setEnabled(!locked);
    for (QWidget *w : std::as_const(m_host.cmdClick))
        w->setEnabled(!locked);
}

// ---- Content editor ----------------------------------------------------------

void MarcEditor::gridKeyPress(int key)
{
    const int r = currentRow();
    if (r < 1 || key != kEnter)
        return;
    const MarcGrid g = grid();
    if (g.row(r).id.isEmpty())
        return;
    MarcCellEdit *edit = m_host.richText;
    edit->hide();
    edit->clear();
    edit->setTypingLimit(0);
    edit->setPlainText(g.row(r).content);
    nowRow = r;
    setCurrentCell(r, ColContent);
    nowCol = ColContent;
    placeOverCell(edit, r, ColContent);
    edit->setToolTip(kInCellTip);
    edit->setTypingLimit(contentLimit(g, r, m_host.limits));
    edit->moveCursor(QTextCursor::End);
    edit->show();
    edit->raise();
    lockHost(true);
    edit->setFocus();
}

void MarcEditor::closeRichText()
{
    m_host.richText->clear();
    m_host.richText->setTypingLimit(0);
    m_host.richText->hide();
    setCurrentCell(nowRow, nowCol);
    m_host.Grid1->setFocus();
}

void MarcEditor::richTextKeyPress(int key)
{
    if (key == kEnter) {
        lockHost(false);
        const QString text = withoutCrLf(m_host.richText->toPlainText());
        QTableWidgetItem *cell = m_host.Grid1->item(nowRow - 1, ColContent);
        if (cell) {
            // Every change counts, blanks included: the save must not lose it.
            if (cell->text() != text)
                changeFlag = QStringLiteral("yes");
            cell->setText(text);
            if (grid().row(nowRow).id == QStringLiteral("000"))
                publicTouBiao = text;
        }
        closeRichText();
    } else if (key == kEsc) {
        lockHost(false);
        closeRichText();
    } else if (key == kCtrlE) {
        entryAidHandOver();
    }
}

void MarcEditor::entryAidHandOver()
{
    const EntryAid kind = entryAidOf(grid(), nowRow);
    if (kind == EntryAid::None || !m_host.hasEntryAid || !m_host.hasEntryAid(kind) || !m_host.runEntryAid)
        return;
    MarcCellEdit *edit = m_host.richText;
    edit->hide();
    QString &member = kind == EntryAid::Leader ? publicTouBiao : public100ZD;
    member = edit->toPlainText();
    m_host.runEntryAid(*this, kind);
    lockHost(false);
    edit->clear();
    edit->setTypingLimit(0);
    if (QTableWidgetItem *cell = m_host.Grid1->item(nowRow - 1, ColContent)) {
        if (cell->text() != member)
            changeFlag = QStringLiteral("yes");
        cell->setText(member);
    }
    setCurrentCell(nowRow, ColContent);
    m_host.Grid1->setFocus();
}

void MarcEditor::richTextEnlarge()
{
    m_host.richText->setToolTip(kEnlargedTip);
    placeOverRightHalf(m_host.richText);
}

void MarcEditor::richTextDblClick()
{
    if (m_host.richText->toolTip() == kInCellTip)
        return;
    setCurrentCell(nowRow, nowCol);
    m_host.richText->setToolTip(kInCellTip);
    placeOverCell(m_host.richText, nowRow, nowCol);
}

// ---- One-line editor ------------------------------------------------------------

void MarcEditor::openOneLineEditor(int column)
{
    const int r = currentRow();
    if (r < 1)
        return;
    const MarcGrid g = grid();
    nowRow = r;
    nowCol = column;
    setCurrentCell(nowRow, nowCol);
    QLineEdit *t = m_host.Text1;
    setTypingLimit(t, oneLineLimit(g, r, column));
    placeOverCell(t, r, column);
    t->setToolTip(kText1Tip);
    t->clear();
    t->setText(g.cell(r, column));
    t->show();
    t->raise();
    lockHost(true);
    t->setFocus();
}

void MarcEditor::text1KeyPress(int key)
{
    QLineEdit *t = m_host.Text1;
    if (key == kEnter) {
        const QString refusal = oneLineRefusal(grid(), nowRow, nowCol, t->text());
        if (!refusal.isEmpty()) {
            tell(refusal);
            t->setFocus();
            return;
        }
        lockHost(false);
        const QString text = t->text().trimmed();
        if (QTableWidgetItem *cell = m_host.Grid1->item(nowRow - 1, nowCol)) {
            if (cell->text() != text)
                changeFlag = QStringLiteral("yes");
            cell->setText(text);
        }
        t->clear();
        t->hide();
        m_host.Grid1->setFocus();
    } else if (key == kEsc) {
        lockHost(false);
        t->clear();
        t->hide();
        setCurrentCell(nowRow, nowCol);
        m_host.Grid1->setFocus();
    }
}

// ---- Grid clicks and the menu ------------------------------------------------------

void MarcEditor::gridClick()
{
    if (m_host.Text1->isVisible()) {
        m_host.Text1->setFocus();
        return;
    }
    if (m_host.richText->isVisible()) {
        m_host.richText->setFocus();
        return;
    }
    if (!mouseFlag.isEmpty())
        mouseFlag.clear();
    else
        nowRow = currentRow();
}

void MarcEditor::gridDblClick()
{
    gridKeyPress(kEnter);
}

void MarcEditor::gridMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    mouseFlag = QStringLiteral("MouseDown");
    if (currentRow() >= 1 && nowRow != 0)
        ShowGridMenu();
}

void MarcEditor::ShowGridMenu()
{
    const MarcGrid g = grid();
    if (g.row(1).id.isEmpty())
        return;
    CreateMenu menu;
    const int chosen = menu.Popup(gridMenuItems(), m_host.Grid1);
    const int r = currentRow();
    if (r < 1)
        return;
    const QString id = g.row(r).id.trimmed();
    switch (chosen) {
    case MenuEditContent:
        gridKeyPress(kEnter);
        break;
    case MenuAddField:
        LoadFieldList();
        break;
    case MenuAddSubfield: {
        const int f = g.owningField(r);
        LoadSubfieldList(f > 0 ? g.row(f).id.trimmed() : QString());
        break;
    }
    case MenuEditNote:
        if (g.isFieldRow(r))
            openOneLineEditor(ColNote);
        break;
    case MenuEditId:
        if (!id.isEmpty())
            openOneLineEditor(ColId);
        break;
    case MenuEditSubNote:
        if (!id.isEmpty())
            openOneLineEditor(ColSubNote);
        break;
    case MenuDeleteField:
        deleteField(r);
        break;
    case MenuDeleteSubfield:
        deleteSubfield(r);
        break;
    default:
        break;
    }
}

void MarcEditor::deleteField(int r)
{
    const MarcGrid g = grid();
    const RowSpan span = fieldToDelete(g, r);
    if (span.first == 0) {
        tell(QStringLiteral("不能删除！"));
        return;
    }
    const GridRow &f = g.row(span.first);
    if (msgBox(QStringLiteral("确实要删除选择的字段【") + f.id + f.note + QStringLiteral(" 】吗？"), MsgButtons::YesNo,
               MsgIcon::Information, kTitle, m_host.Picture1, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    for (int i = 0; i < span.count; ++i)
        m_host.Grid1->removeRow(span.first - 1);
    changeFlag = QStringLiteral("yes");
}

void MarcEditor::deleteSubfield(int r)
{
    const MarcGrid g = grid();
    if (g.isFieldRow(r)) {
        tell(QStringLiteral("请选择字段的子字段，然后执行本操作"));
        return;
    }
    if (msgBox(QStringLiteral("确实要删除选择的子字段【") + g.row(r).id + g.row(r).subNote + QStringLiteral(" 】吗？"),
               MsgButtons::YesNo, MsgIcon::Information, kTitle, m_host.Picture1, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    m_host.Grid1->removeRow(r - 1);
    changeFlag = QStringLiteral("yes");
}

// ---- Pick lists -------------------------------------------------------------------

void MarcEditor::showPickList(QListWidget *list, const QStringList &items)
{
    list->addItems(items);
    list->sortItems();
    list->setToolTip(kListTip);
    placeOverRightHalf(list);
    list->show();
    list->raise();
    list->setFocus();
}

void MarcEditor::LoadFieldList()
{
    const EditorFiles::PickList loaded = m_host.files.LoadFieldList();
    if (loaded.absent) {
        tell(loaded.message);
        return;
    }
    m_host.zdList->hide();
    m_host.zdList->clear();
    if (!loaded.message.isEmpty()) {
        m_host.zdList->addItems(loaded.items);
        tell(loaded.message);
        return;
    }
    showPickList(m_host.zdList, loaded.items);
}

void MarcEditor::LoadSubfieldList(const QString &tag)
{
    const EditorFiles::PickList loaded = m_host.files.LoadSubfieldList(tag);
    if (loaded.absent) {
        tell(loaded.message);
        return;
    }
    m_host.Zzdlist->hide();
    m_host.Zzdlist->clear();
    if (!loaded.message.isEmpty()) {
        tell(loaded.message);
        return;
    }
    showPickList(m_host.Zzdlist, loaded.items);
}

void MarcEditor::closePickList(QListWidget *list)
{
    list->hide();
    list->clear();
}

void MarcEditor::pickListChoose(QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    const int r = currentRow();
    if (!item || !item->isSelected() || r < 1) {
        closePickList(list);
        return;
    }
    const QString text = item->text();
    const int column = qMax(1, m_host.Grid1->currentColumn() + 0);
    if (list == m_host.zdList)
        insertGridRow(fieldInsertRow(grid(), r), fieldRowOf(text));
    else
        insertGridRow(r + 1, subfieldRowOf(text));
    changeFlag = QStringLiteral("yes");
    setCurrentCell(r, column);
    closePickList(list);
}

// ---- Events ---------------------------------------------------------------------

bool MarcEditor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    QTableWidget *g = m_host.Grid1;
    MarcCellEdit *edit = m_host.richText;
    if (watched == g && type == QEvent::KeyPress) {
        const int key = keyCode(static_cast<QKeyEvent *>(event));
        if (key == kEnter) {
            gridKeyPress(kEnter);
            return true;
        }
        return false;
    }
    if (watched == g->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != Qt::RightButton)
            return false;
        // The menu acts on the current row: the press does not move it.
        if (type == QEvent::MouseButtonPress)
            gridMouseDown(Qt::RightButton);
        else
            gridClick();
        return true;
    }
    if (watched == edit) {
        if (type == QEvent::KeyPress) {
            const int key = keyCode(static_cast<QKeyEvent *>(event));
            if (key) {
                richTextKeyPress(key);
                return true;
            }
        } else if (type == QEvent::FocusIn) {
            lockHost(true);
        } else if (type == QEvent::FocusOut && edit->isVisible()) {
            QTimer::singleShot(0, edit, [edit] {
                if (edit->isVisible())
                    edit->setFocus();
            });
        }
        return false;
    }
    if (watched == edit->viewport()) {
        if (type == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            richTextEnlarge();
            return true;
        }
        if (type == QEvent::MouseButtonDblClick) {
            richTextDblClick();
            return true;
        }
        return false;
    }
    QLineEdit *t = m_host.Text1;
    if (watched == t) {
        if (type == QEvent::KeyPress) {
            const int key = keyCode(static_cast<QKeyEvent *>(event));
            if (key == kEnter || key == kEsc) {
                text1KeyPress(key);
                return true;
            }
        } else if (type == QEvent::FocusIn) {
            lockHost(true);
        } else if (type == QEvent::FocusOut && t->isVisible()) {
            QTimer::singleShot(0, t, [t] {
                if (t->isVisible())
                    t->setFocus();
            });
        }
        return false;
    }
    for (QListWidget *list : {m_host.zdList, m_host.Zzdlist}) {
        if (watched == list) {
            if (type == QEvent::KeyPress) {
                const int key = keyCode(static_cast<QKeyEvent *>(event));
                if (key == kEnter) {
                    pickListChoose(list);
                    return true;
                }
                if (key == kEsc) {
                    closePickList(list);
                    return true;
                }
            } else if (type == QEvent::FocusOut && list->isVisible()) {
                closePickList(list);
            }
            return false;
        }
        if (watched == list->viewport() && type == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            closePickList(list);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvel
