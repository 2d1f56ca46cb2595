#include "circulation/readers/ui/madddzlxfrm.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <memory>

namespace korvel::circulation {

namespace {

constexpr int px(int twips) { return twips / 15; }
constexpr int kNameLimit = 20;

Qt::WindowFlags fixedDialog()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

} // namespace

// --- the name dialogs ---------------------------------------------------

NameDialog::NameDialog(const QString &objectName, const QString &caption, const QString &label, QWidget *parent)
    : QDialog(parent, fixedDialog())
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("Label1"));
    l->setGeometry(12, 18, 70, 24);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(84, 16, 200, 26);
    m_text1->setFont(QFont(QStringLiteral("宋体"), 12));
    setTypingLimit(m_text1, kNameLimit);
    m_text1->installEventFilter(this);
    auto button = [this](const QString &name, const QString &text, int x) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setGeometry(x, 58, 90, 28);
        return b;
    };
    m_add = button(QStringLiteral("CmdAdd"), QStringLiteral("&A 保存增加"), 8);
    m_save = button(QStringLiteral("CmdSave"), QStringLiteral("&T 保存退出"), 104);
    m_quit = button(QStringLiteral("CmdQuit"), QStringLiteral("&E 取消退出"), 200);
    setFixedSize(298, 96);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (save(false))
            restart();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save(true))
            accept();
    });
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
}

void NameDialog::SetDataMode(const QString &mode)
{
    m_mode = mode.toUpper();
    if (m_mode == QLatin1String("A")) {
        m_add->setEnabled(true);
        m_save->setEnabled(true);
    } else if (m_mode == QLatin1String("E")) {
        m_add->setEnabled(false);
        m_save->setEnabled(true);
    }
}

void NameDialog::InfoLoad(int varNew)
{
    if (varNew == 1)
        m_text1->clear();
    else if (tRs && tRs->hasCurrent())
        m_text1->setText(tRs->currentRow().name);
}

void NameDialog::restart()
{
    m_text1->clear();
    m_text1->setFocus();
}

bool NameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text1) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_text1, [this] { m_text1->selectAll(); });
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

MaddDzlx1Frm::MaddDzlx1Frm(QWidget *parent)
    : NameDialog(QStringLiteral("MaddDzlx1Frm"), QStringLiteral("Korvel-增加读者类型"), QStringLiteral("读者类型："),
                 parent)
{
}

bool MaddDzlx1Frm::save(bool closing)
{
    const QString name = m_text1->text();
    if (name.isEmpty()) {
        m_text1->setFocus();
        return false;
    }
    const bool adding = m_mode == QLatin1String("A");
    if (!adding && (!tRs || !tRs->hasCurrent() || name == tRs->currentRow().name))
        return true; // nothing to write
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    ReaderTypeStore store(conn);
    const NameChange r = adding ? store.addType(name) : store.renameType(tRs->currentRow(), name);
    SubLib::CloseConnection(conn);
    switch (r.kind) {
    case NameChange::Done:
        if (adding) {
            if (tRs) {
                tRs->rows.append({r.id, name});
                tRs->current = int(tRs->rows.size()) - 1;
            }
            msgBox(typemsg::typeAdded(name), MsgButtons::Ok, MsgIcon::Information, typemsg::typeAddedTitle(), this);
        } else {
            tRs->rows[tRs->current].name = name;
        }
        break;
    case NameChange::Unchanged: break;
    case NameChange::Duplicate:
        msgBox(typemsg::typeExists(), MsgButtons::Ok, MsgIcon::Information, typemsg::promptTitle(), this);
        break;
    case NameChange::Missing:
        msgBox(typemsg::gone(), MsgButtons::Ok, MsgIcon::Information, typemsg::promptTitle(), this);
        break;
    case NameChange::Failed: SubLib::ShowErrorMessage(typemsg::saveFailed(), r.error); break;
    }
    Q_UNUSED(closing);
    return true;
}

MadddzdwFrm::MadddzdwFrm(QWidget *parent)
    : NameDialog(QStringLiteral("MadddzdwFrm"), QStringLiteral("增加读者单位"), QStringLiteral("读者单位："), parent)
{
    m_text1->setToolTip(QStringLiteral("readunit"));
}

bool MadddzdwFrm::save(bool closing)
{
    Q_UNUSED(closing);
    const QString name = m_text1->text();
    if (name.isEmpty()) {
        m_text1->setFocus();
        return false;
    }
    const bool adding = m_mode == QLatin1String("A");
    if (!adding && (!tRs || !tRs->hasCurrent()))
        return true;
    Connection conn;
    if (conn.open(gConnectionString)) {
        ReaderTypeStore store(conn);
        const NameChange r = adding ? store.addUnit(name) : store.renameUnit(tRs->currentRow(), name);
        conn.close();
        switch (r.kind) {
        case NameChange::Done:
        case NameChange::Unchanged:
            if (!tRs)
                break;
            if (adding) {
                tRs->rows.append({r.id, name});
                tRs->current = int(tRs->rows.size()) - 1;
            } else {
                tRs->rows[tRs->current].name = name;
            }
            break;
        case NameChange::Duplicate:
            msgBox(typemsg::unitExists(), MsgButtons::Ok, MsgIcon::Information, typemsg::promptTitle(), this);
            restart();
            return false;
        case NameChange::Missing:
            msgBox(typemsg::gone(), MsgButtons::Ok, MsgIcon::Information, typemsg::promptTitle(), this);
            break;
        case NameChange::Failed: SubLib::ShowErrorMessage(typemsg::saveFailed(), r.error); return false;
        }
    } else {
        SubLib::ShowErrorMessage(typemsg::saveFailed(), conn.errorText());
        return false;
    }
    return true;
}

// --- the list window ----------------------------------------------------

MadddzlxFrm::MadddzlxFrm(QWidget *parent) : QDialog(parent, fixedDialog())
{
    setObjectName(QStringLiteral("MadddzlxFrm"));
    setWindowTitle(QStringLiteral("Korvel-定义 读者类型&单位"));
    auto *frame = new QGroupBox(QStringLiteral("选择定义对象"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(8, 4, 300, 50);
    const QString options[2][2] = {{QStringLiteral("定义读者类型"), QStringLiteral("dzlx")},
                                   {QStringLiteral("定义读者单位"), QStringLiteral("dzdw")}};
    for (int i = 0; i < 2; ++i) {
        m_option[i] = new QRadioButton(options[i][0], frame);
        m_option[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        m_option[i]->setToolTip(options[i][1]);
        m_option[i]->setGeometry(12 + i * 140, 20, 130, 22);
        connect(m_option[i], &QRadioButton::clicked, this, [this, i] { loadList(i == 0 ? NameKind::Type : NameKind::Unit); });
    }
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setGeometry(8, 60, 300, 260);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnHidden(0, true);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { m_rows.current = row; });

    const QString buttons[4][3] = {{QStringLiteral("&A 增加"), QStringLiteral("Add")},
                                   {QStringLiteral("&E 修改"), QStringLiteral("Edit")},
                                   {QStringLiteral("&D 删除"), QStringLiteral("Del")},
                                   {QStringLiteral("&C 退出"), QStringLiteral("Quit")}};
    const int tops[4] = {60, 96, 132, 292};
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = new QPushButton(buttons[i][0], this);
        m_cmd[i]->setObjectName(QStringLiteral("CmdDzcs_%1").arg(i));
        m_cmd[i]->setToolTip(buttons[i][1]);
        m_cmd[i]->setAutoDefault(false);
        m_cmd[i]->setGeometry(318, tops[i], 90, 28);
    }
    connect(m_cmd[0], &QPushButton::clicked, this, &MadddzlxFrm::addEntry);
    connect(m_cmd[1], &QPushButton::clicked, this, &MadddzlxFrm::renameEntry);
    connect(m_cmd[2], &QPushButton::clicked, this, &MadddzlxFrm::deleteEntry);
    connect(m_cmd[3], &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(418, 330);
    // The type list is selected when the window loads.
    m_option[0]->setChecked(true);
    loadList(NameKind::Type);
}

void MadddzlxFrm::LoadCombo(int varType)
{
    if (varType != 0 && varType != 1)
        return;
    m_option[varType]->setChecked(true);
    loadList(varType == 0 ? NameKind::Type : NameKind::Unit);
}

void MadddzlxFrm::loadList(NameKind kind)
{
    m_kind = kind;
    m_rows = NameList();
    Connection conn;
    if (SubLib::OpenConnection(conn) == SubLib::kOpen) {
        ReaderTypeStore store(conn);
        m_rows.rows = store.list(kind);
        SubLib::CloseConnection(conn);
    }
    m_rows.current = m_rows.rows.isEmpty() ? -1 : 0;
    bindGrid();
}

void MadddzlxFrm::bindGrid()
{
    const int current = m_rows.current;
    m_grid->blockSignals(true);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.rows.size()));
    m_grid->setHorizontalHeaderLabels(
        {QString(), m_kind == NameKind::Type ? QStringLiteral("读者类型") : QStringLiteral("读者单位")});
    for (int r = 0; r < m_rows.rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(m_rows.rows.at(r).id)));
        m_grid->setItem(r, 1, new QTableWidgetItem(m_rows.rows.at(r).name));
    }
    m_grid->setColumnHidden(0, true);
    m_grid->blockSignals(false);
    m_rows.current = current;
    if (m_rows.hasCurrent())
        m_grid->setCurrentCell(current, 1);
}

void MadddzlxFrm::openDialog(bool adding)
{
    std::unique_ptr<NameDialog> d;
    if (m_kind == NameKind::Type)
        d = std::make_unique<MaddDzlx1Frm>(this);
    else
        d = std::make_unique<MadddzdwFrm>(this);
    d->tRs = &m_rows;
    d->SetDataMode(adding ? QStringLiteral("A") : QStringLiteral("E"));
    d->InfoLoad(adding ? 1 : 0);
    ui().execDialog(d.get());
    bindGrid();
}

void MadddzlxFrm::addEntry() { openDialog(true); }

void MadddzlxFrm::renameEntry() { openDialog(false); }

void MadddzlxFrm::deleteEntry()
{
    if (!m_rows.hasCurrent())
        return;
    const NameRow row = m_rows.currentRow();
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReaderTypeStore store(conn);
    NameChange r;
    if (m_kind == NameKind::Type) {
        if (msgBox(typemsg::askDeleteType(), MsgButtons::YesNo, MsgIcon::Warning, QString(), this)
            != MsgResult::Yes)
            return;
        const int rules = store.rulesRows(row.name);
        if (rules != 0
            && msgBox(typemsg::askDeleteRules(), MsgButtons::YesNo, MsgIcon::Warning, QString(), this,
                      MsgDefault::Second)
                   != MsgResult::Yes)
            return;
        r = store.deleteType(row);
    } else {
        r = store.deleteUnit(row);
    }
    SubLib::CloseConnection(conn);
    if (r.kind == NameChange::Failed) {
        SubLib::ShowErrorMessage(typemsg::deleteFailed(), r.error);
        return;
    }
    m_rows.rows.removeAt(m_rows.current);
    if (m_rows.current >= m_rows.rows.size())
        m_rows.current = int(m_rows.rows.size()) - 1;
    bindGrid();
}

} // namespace korvel::circulation
