#include "cataloguing/workstation/ui/bmmangerfrm.h"

#include "cataloguing/editor/ui/frmmarcbm.h"
#include "cataloguing/workstation/barcodenumbering.h"
#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/copystate.h"
#include "cataloguing/workstation/titlelimits.h"
#include "cataloguing/workstation/ui/bmfindfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/titlecard.h"
#include "common/codetables.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace korvel {

namespace {

const QString kTitle = QStringLiteral("操作提示");
const QString kGridFormat = QStringLiteral("^ ― |^条形码|^卷次|>价格|^藏址|^可借否|^状态|");
const QString kMark = QStringLiteral(" √ ");
// Fixed widths of the copy grid in twips; column 1 takes the rest.
const QList<int> kGridTwips{400, 0, 1100, 1100, 1100, 800, 800, 0};
constexpr int kColumns = 8;
constexpr int kBarcodeColumn = 1;
constexpr int kLocationColumn = 4;
constexpr int kLendableColumn = 5;
constexpr int kStatusColumn = 6;
constexpr int kCopyIdColumn = 7;
// The most characters typed into a cell, in place or in the cell editor.
constexpr int kCellLimit = 50;

QPointer<BMmangerfrm> &openForm()
{
    static QPointer<BMmangerfrm> form;
    return form;
}

BMmangerfrm::Hooks &hookStore()
{
    static BMmangerfrm::Hooks hooks;
    return hooks;
}

bool pickable(int column)
{
    return column == kLocationColumn || column == kLendableColumn || column == kStatusColumn;
}

// A number as the fields accept one: the platform's numeric conversion.
bool numericValue(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok && !text.trimmed().isEmpty();
}

QString fieldText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

BMmangerfrm::BMmangerfrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("BMmangerfrm"));
    setWindowTitle(QStringLiteral("图书编目"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    openForm() = this;
}

BMmangerfrm::~BMmangerfrm()
{
    if (openForm() == this)
        openForm() = nullptr;
}

BMmangerfrm *BMmangerfrm::instance()
{
    return openForm();
}

void BMmangerfrm::setHooks(const Hooks &hooks)
{
    hookStore() = hooks;
}

const BMmangerfrm::Hooks &BMmangerfrm::hooks()
{
    return hookStore();
}

// ---------------------------------------------------------------------------
// Layout

void BMmangerfrm::buildUi()
{
    auto *outer = new QVBoxLayout(this);

    // Title fields.
    auto *titleFrame = new QGroupBox(QStringLiteral("编目信息"), this);
    titleFrame->setObjectName(QStringLiteral("Frame1"));
    auto *fields = new QGridLayout(titleFrame);
    for (int i = 0; i <= 20; ++i) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtZSK_%1").arg(i));
        e->installEventFilter(this);
        m_txt << e;
    }
    // What the user may type; the program's own values (an order, a found
    // record) are put in whole and checked by the save.
    for (int i = 0; i <= 20; ++i)
        setTypingLimit(m_txt[i], titleFieldLimit(i));
    m_txt[0]->setEnabled(false);
    m_txt[1]->setEnabled(false);
    m_txt[13]->setEnabled(false);
    m_txt[14]->setText(QStringLiteral("1"));
    for (int i = 0; i < 4; ++i) {
        auto *c = new QComboBox;
        c->setObjectName(QStringLiteral("Combo2_%1").arg(i));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        m_combo << c;
    }
    m_qfh = new QComboBox;
    m_qfh->setObjectName(QStringLiteral("comQFH"));
    m_qfh->installEventFilter(this);
    m_text2 = new QLineEdit;
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->installEventFilter(this);
    m_chaque = new QPushButton(QStringLiteral("查缺(&F)"));
    m_chaque->setObjectName(QStringLiteral("cmdChaQue"));
    connect(m_chaque, &QPushButton::clicked, this, &BMmangerfrm::findGap);

    auto label = [](const QString &text, bool callNumber = false) {
        auto *l = new QLabel(text);
        if (callNumber)
            l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    auto put = [&](int row, int col, const QString &caption, QWidget *w, int span = 1, bool blue = false) {
        fields->addWidget(label(caption, blue), row, col * 2);
        fields->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, QStringLiteral("控 制 号:"), m_txt[0]);
    put(0, 1, QStringLiteral("编 目 人:"), m_txt[1]);
    put(0, 2, QStringLiteral("编目日期:"), m_txt[13]);
    put(1, 0, QStringLiteral("正 题 名:"), m_txt[2], 3);
    put(1, 2, QStringLiteral("ISBN:"), m_txt[7]);
    put(2, 0, QStringLiteral("分 类 号:"), m_txt[3], 1, true);
    auto *zch = new QWidget;
    auto *zchRow = new QHBoxLayout(zch);
    zchRow->setContentsMargins(0, 0, 0, 0);
    zchRow->addWidget(m_txt[4]);
    zchRow->addWidget(m_chaque);
    put(2, 1, QStringLiteral("种 次 号:"), zch, 1, true);
    put(2, 2, QStringLiteral("著 者 号:"), m_txt[6], 1, true);
    put(3, 0, QStringLiteral("著    者:"), m_txt[5]);
    auto *mark = new QWidget;
    auto *markRow = new QHBoxLayout(mark);
    markRow->setContentsMargins(0, 0, 0, 0);
    markRow->addWidget(m_qfh);
    markRow->addWidget(m_text2, 1);
    put(3, 1, QStringLiteral("辅助区分号："), mark, 1, true);
    put(3, 2, QStringLiteral("版    本:"), m_txt[14]);
    put(4, 0, QStringLiteral("出 版 者:"), m_txt[15]);
    put(4, 1, QStringLiteral("出 版 地:"), m_txt[8]);
    put(4, 2, QStringLiteral("出版日期:"), m_txt[9]);
    put(5, 0, QStringLiteral("丛 书 名:"), m_txt[11]);
    put(5, 1, QStringLiteral("丛书著者:"), m_txt[18]);
    put(5, 2, QStringLiteral("页    数:"), m_txt[16]);
    put(6, 0, QStringLiteral("主 题 词:"), m_txt[10]);
    put(6, 1, QStringLiteral("文献类型:"), m_combo[0]);
    put(6, 2, QStringLiteral("语    种:"), m_combo[1]);
    put(7, 0, QStringLiteral("附    注:"), m_txt[12]);
    put(7, 1, QStringLiteral("附    件:"), m_txt[17]);
    put(7, 2, QStringLiteral("尺    寸:"), m_combo[2]);
    outer->addWidget(titleFrame);

    // Copies.
    auto *copyFrame = new QGroupBox(QStringLiteral("书册信息"), this);
    copyFrame->setObjectName(QStringLiteral("Frame2"));
    auto *copies = new QGridLayout(copyFrame);
    copies->addWidget(label(QStringLiteral("价    格:")), 0, 0);
    copies->addWidget(m_txt[19], 0, 1);
    copies->addWidget(label(QStringLiteral("藏    址:")), 1, 0);
    copies->addWidget(m_combo[3], 1, 1);
    m_command3 = new QPushButton(QStringLiteral("barcode&B"));
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setFocusPolicy(Qt::NoFocus);
    connect(m_command3, &QPushButton::clicked, this, [this] {
        AutoBarcodes();
        m_grid->setFocus();
    });
    copies->addWidget(m_command3, 2, 1);
    copies->setRowStretch(3, 1);
    copies->addWidget(label(QStringLiteral("册    数:")), 4, 0);
    copies->addWidget(m_txt[20], 4, 1);

    m_grid = new QTableWidget(1, kColumns);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setToolTip(QStringLiteral("只录入第一条条形码并且按组合键Alt+B，将自动升序生成条形码"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(480, 150);
    m_grid->installEventFilter(this);
    copies->addWidget(m_grid, 0, 2, 5, 1);
    copies->setColumnStretch(2, 1);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &BMmangerfrm::gridCellChanged);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] {
        if (readOnlyGrid())
            return;
        if (!pickable(m_grid->currentColumn()))
            m_clist->hide();
        m_replaceOnType = true;
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (!readOnlyGrid() && column != kLendableColumn && column != kStatusColumn)
            OpenCellEditor();
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &BMmangerfrm::hideGridHelpers);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &BMmangerfrm::hideGridHelpers);

    QWidget *viewport = m_grid->viewport();
    m_text1 = new QLineEdit(viewport);
    m_text1->setObjectName(QStringLiteral("Text1"));
    setTypingLimit(m_text1, kCellLimit);
    m_text1->installEventFilter(this);
    m_text1->hide();
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_text1->isHidden() || m_editorBusy)
            return;
        if (QTableWidgetItem *item = m_grid->currentItem())
            item->setText(text);
        else if (m_grid->currentRow() >= 0)
            m_grid->setItem(m_grid->currentRow(), m_grid->currentColumn(), new QTableWidgetItem(text));
    });
    m_glist = new QTableWidget(1, 1, viewport);
    m_glist->setObjectName(QStringLiteral("gList"));
    m_glist->horizontalHeader()->hide();
    m_glist->verticalHeader()->hide();
    m_glist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_glist->setSelectionMode(QAbstractItemView::SingleSelection);
    m_glist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_glist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_glist->setMouseTracking(true);
    m_glist->installEventFilter(this);
    m_glist->hide();
    connect(m_glist, &QTableWidget::cellClicked, this, &BMmangerfrm::choosePickEntry);
    connect(m_glist, &QTableWidget::cellEntered, this, [this](int row, int) { m_glist->setCurrentCell(row, 0); });
    m_clist = new QToolButton(viewport);
    m_clist->setObjectName(QStringLiteral("cList"));
    m_clist->setText(QStringLiteral("&L V w"));
    m_clist->setToolTip(QStringLiteral("'Alt+L'选定"));
    m_clist->setFocusPolicy(Qt::NoFocus);
    m_clist->hide();
    connect(m_clist, &QToolButton::clicked, this, &BMmangerfrm::ShowPickList);
    outer->addWidget(copyFrame, 1);

    // The two button panels share one place; exactly one is visible.
    auto *panels = new QWidget(this);
    auto *panelRow = new QGridLayout(panels);
    panelRow->setContentsMargins(0, 0, 0, 0);
    m_picture2 = new QWidget(panels);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    auto *p2 = new QHBoxLayout(m_picture2);
    p2->setContentsMargins(0, 0, 0, 0);
    const QStringList moveCaptions{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QStringList moveTips{QStringLiteral("最前记录(Alt+F)"), QStringLiteral("上一记录(Alt+P)"),
                               QStringLiteral("下一记录(Alt+N)"), QStringLiteral("最后记录(Alt+L)")};
    for (int i = 0; i < 4; ++i) {
        // "&" would make an access key; the navigation buttons have none.
        auto *b = new QPushButton(QString(moveCaptions[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setObjectName(QStringLiteral("cmdMove_%1").arg(i));
        b->setToolTip(moveTips[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdMove(i); });
        m_move << b;
        p2->addWidget(b);
    }
    const QStringList captions1{QStringLiteral("&A  编目"), QStringLiteral("&E  修改"), QStringLiteral("&D  删除"),
                                QStringLiteral("&L  定位"), QStringLiteral("&Q  查询"), QStringLiteral("&X  退出")};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(captions1[i]);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_command1 << b;
    }
    m_command1[2]->setToolTip(QStringLiteral("删除此种书的所有"));
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QStringLiteral("&K  卡片"));
        b->setObjectName(QStringLiteral("cmdKapian_%1").arg(i));
        connect(b, &QPushButton::clicked, this, &BMmangerfrm::showCard);
        m_kapian << b;
    }
    connect(m_command1[0], &QPushButton::clicked, this, &BMmangerfrm::catalogue);
    connect(m_command1[1], &QPushButton::clicked, this, &BMmangerfrm::editTitle);
    connect(m_command1[2], &QPushButton::clicked, this, &BMmangerfrm::deleteTitle);
    connect(m_command1[3], &QPushButton::clicked, this, &BMmangerfrm::locateTitle);
    connect(m_command1[4], &QPushButton::clicked, this, &BMmangerfrm::findTitle);
    connect(m_command1[5], &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton *b : {m_command1[0], m_command1[1], m_command1[2], m_kapian[0], m_command1[3],
                           m_command1[4], m_command1[5]})
        p2->addWidget(b);

    m_picture3 = new QWidget(panels);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    auto *p3 = new QHBoxLayout(m_picture3);
    p3->setContentsMargins(0, 0, 0, 0);
    const QStringList captions2{QStringLiteral("&A  增加"), QStringLiteral("&D  删除"), QStringLiteral("&E  修改"),
                                QStringLiteral("&S  保存"), QStringLiteral("&C  取消"), QStringLiteral("&X  退出")};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(captions2[i]);
        b->setObjectName(QStringLiteral("Command2_%1").arg(i));
        m_command2 << b;
    }
    m_command2[1]->setToolTip(QStringLiteral("删除选择的书册"));
    m_command2[2]->hide();
    connect(m_command2[0], &QPushButton::clicked, this, &BMmangerfrm::addCopy);
    connect(m_command2[1], &QPushButton::clicked, this, &BMmangerfrm::deleteCopies);
    connect(m_command2[3], &QPushButton::clicked, this, &BMmangerfrm::saveTitle);
    connect(m_command2[4], &QPushButton::clicked, this, &BMmangerfrm::cancelEdit);
    connect(m_command2[5], &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton *b : {m_command2[0], m_command2[1], m_command2[2], m_command2[3], m_command2[4],
                           m_kapian[1], m_command2[5]})
        p3->addWidget(b);
    m_picture3->hide();
    panelRow->addWidget(m_picture2, 0, 0);
    panelRow->addWidget(m_picture3, 0, 0);
    outer->addWidget(panels);

    resize(860, 640);
}

// ---------------------------------------------------------------------------
// Life cycle

void BMmangerfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    formLoad();
    if (!isMaximized() && !isFullScreen())
        setFixedSize(size());
}

void BMmangerfrm::formLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_text1->hide();
    m_glist->hide();
    m_clist->setDown(false);
    grid_Fix();
    LoadCombos();
    LoadQfhList();
    if (doStatus == QLatin1String("G") && cgkIDs != 0) {
        if (hooks().loadFromOrder)
            hooks().loadFromOrder(*this);
    } else {
        doStatus = QStringLiteral("L");
        cmdMove(TitleCatalogue::Newest);
    }
    grid_Width();
    formActivate();
}

void BMmangerfrm::formActivate()
{
    if (doStatus == QLatin1String("C")) {
        setCallNumberEditable(false);
        m_text2->setReadOnly(true);
    } else if (doStatus == QLatin1String("W")) {
        setCallNumberEditable(false);
        m_text2->setReadOnly(false);
    } else {
        setCallNumberEditable(true);
        m_text2->setReadOnly(false);
    }
    m_command1[0]->setEnabled(catForms().has(QStringLiteral("BmccFrm")));
}

void BMmangerfrm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        formActivate();
}

void BMmangerfrm::closeEvent(QCloseEvent *event)
{
    // Form_Unload: unsaved entries are dropped without a question.
    iFindZskid = 0;
    nowZSKID = 0;
    doStatus.clear();
    cgkIDs = 0;
    loadedCopies.clear();
    event->accept();
}

void BMmangerfrm::showCopyPanel(bool copyPanel)
{
    m_picture3->setVisible(copyPanel);
    m_picture2->setVisible(!copyPanel);
}

void BMmangerfrm::setCallNumberEditable(bool on)
{
    m_txt[3]->setEnabled(on);
    m_txt[4]->setEnabled(on);
    m_chaque->setEnabled(on);
}

void BMmangerfrm::showError(const QString &detail)
{
    msgBox(QStringLiteral("出现错误！详细信息如下：\r\n") + detail, MsgButtons::Ok, MsgIcon::Information, kTitle,
           this);
}

// ---------------------------------------------------------------------------
// Copy grid

namespace {

void setCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}
} // namespace

void BMmangerfrm::grid_Fix()
{
    if (m_grid->columnCount() != kColumns)
        m_grid->setColumnCount(kColumns);
    gridformat::applyFormat(m_grid, kGridFormat);
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, kBarcodeColumn);
}

void BMmangerfrm::grid_Width()
{
    gridformat::applyWidths(m_grid, kGridTwips, kBarcodeColumn);
}

void BMmangerfrm::gridCellChanged(int row, int column, int previousRow, int)
{
    // LeaveCell: the mark leaves the row before the next row gets it.
    if (previousRow >= 0 && previousRow < m_grid->rowCount() && previousRow != row)
        setCellText(m_grid, previousRow, 0, QString());
    m_clist->hide();
    if (row < 0)
        return;
    if (column == 0 || column == kCopyIdColumn) {
        // The mark column and the copy id are never current.
        QTimer::singleShot(0, this, [this, row] {
            if (row < m_grid->rowCount())
                m_grid->setCurrentCell(row, kBarcodeColumn);
        });
        return;
    }
    setCellText(m_grid, row, 0, kMark);
    if (!readOnlyGrid())
        PlacePickButton();
}

void BMmangerfrm::hideGridHelpers()
{
    m_clist->hide();
    m_glist->hide();
    m_text1->hide();
}

void BMmangerfrm::moveToNextRow()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row + 1 >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row + 1, m_grid->currentColumn());
    m_replaceOnType = true;
}

bool BMmangerfrm::gridKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    const bool typing = key == Qt::Key_Backspace || key == Qt::Key_Delete
                        || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (readOnlyGrid())
        return enter || typing; // nothing changes in "L"
    if (enter) {
        if (row + 1 < m_grid->rowCount())
            moveToNextRow();
        else
            m_command2[3]->setFocus();
        return true;
    }
    if (!typing)
        return false;
    if (row < 0 || column < kBarcodeColumn || column == kLendableColumn || column == kStatusColumn
        || column >= kCopyIdColumn)
        return true;
    const QString text = cellText(m_grid, row, column);
    if (key == Qt::Key_Delete) {
        setCellText(m_grid, row, column, QString());
        return true;
    }
    if (key == Qt::Key_Backspace) {
        if (m_replaceOnType) {
            m_replaceOnType = false;
            setCellText(m_grid, row, column, QString());
        } else if (!text.isEmpty()) {
            setCellText(m_grid, row, column, text.left(text.size() - 1));
        }
        return true;
    }
    const QString typed = event->text();
    if (typed == QLatin1String("?"))
        return true;
    if (!m_replaceOnType && text.size() + typed.size() > kCellLimit)
        return true; // as far as the cell editor would take it
    if (m_replaceOnType) {
        m_replaceOnType = false;
        setCellText(m_grid, row, column, typed);
    } else {
        setCellText(m_grid, row, column, text + typed);
    }
    return true;
}

void BMmangerfrm::OpenCellEditor()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row < 0 || column < kBarcodeColumn || column >= kCopyIdColumn)
        return;
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
    m_editorBusy = true;
    m_text1->setText(cellText(m_grid, row, column));
    m_editorBusy = false;
    m_text1->setAlignment(column == 3 ? Qt::AlignRight : Qt::AlignHCenter);
    m_text1->setGeometry(cell.left() - 1, cell.top() - 2, cell.width(), cell.height() + 2);
    m_text1->show();
    m_text1->raise();
    m_text1->setFocus();
    m_text1->selectAll();
}

bool BMmangerfrm::editorKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_grid->currentRow() + 1 < m_grid->rowCount())
            moveToNextRow();
        m_text1->hide();
        m_grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_text1->hide();
        m_grid->setFocus();
        return true;
    }
    return false;
}

void BMmangerfrm::PlacePickButton()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row < 0 || !pickable(column))
        return;
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
    const int width = qMin(cell.width(), 18);
    m_clist->setGeometry(cell.right() + 1 - width, cell.top(), width, cell.height());
    m_clist->show();
    m_clist->raise();
}

void BMmangerfrm::ShowPickList()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    QStringList entries;
    if (column == kLocationColumn)
        entries = m_bookplaces;
    else if (column == kLendableColumn)
        entries = CopyState::lendableChoices();
    else if (column == kStatusColumn)
        entries = CopyState::statusChoices();
    if (entries.isEmpty())
        entries << QString();
    m_glist->clear();
    m_glist->setRowCount(int(entries.size()));
    m_glist->setColumnCount(1);
    for (int i = 0; i < entries.size(); ++i) {
        auto *item = new QTableWidgetItem(entries.at(i));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_glist->setItem(i, 0, item);
    }
    if (row < 0)
        return;
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
    const int entryHeight = m_glist->verticalHeader()->defaultSectionSize();
    const int height = entryHeight * int(entries.size()) + 2 * m_glist->frameWidth();
    const int width = cell.width() + 2;
    m_glist->setColumnWidth(0, qMax(width, m_grid->width()));
    const QRect button = m_clist->isHidden() ? cell : m_clist->geometry();
    const bool downward = m_grid->viewport()->height() >= button.bottom() + 1 + height;
    const int top = downward ? button.bottom() + 1 : button.top() - height;
    m_glist->setGeometry(cell.left() - 2, top, width, height);
    m_glist->show();
    m_glist->raise();
    m_glist->setFocus();
    m_glist->setCurrentCell(0, 0);
}

void BMmangerfrm::choosePickEntry()
{
    const int entry = m_glist->currentRow();
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (entry >= 0 && row >= 0 && pickable(column))
        setCellText(m_grid, row, column, cellText(m_glist, entry, 0));
    m_glist->hide();
    m_grid->setFocus();
}

bool BMmangerfrm::pickListKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        choosePickEntry();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_glist->hide();
        m_grid->setFocus();
        return true;
    }
    return false;
}

void BMmangerfrm::AutoBarcodes()
{
    if (m_grid->rowCount() < 2)
        return;
    if (!cellText(m_grid, 1, kBarcodeColumn).trimmed().isEmpty()) {
        msgBox(QStringLiteral(" 只有一条记录不必自动生成，或者第二条条形码不为空不能自动生成！"), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
        return;
    }
    const QString failure = FillBarcodes(cellText(m_grid, 0, kBarcodeColumn).trimmed());
    if (!failure.isEmpty())
        msgBox(QStringLiteral("自动生成条形码失败！详细信息如下：\r\n") + failure, MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
}

QString BMmangerfrm::FillBarcodes(const QString &first)
{
    QStringList numbered;
    const QString failure = BarcodeNumbering::number(first, m_grid->rowCount() - 1, &numbered);
    if (!failure.isEmpty())
        return failure;
    for (int i = 0; i < numbered.size(); ++i)
        setCellText(m_grid, i + 1, kBarcodeColumn, numbered.at(i));
    return QString();
}

void BMmangerfrm::setCopies(const QList<CopyRow> &copies)
{
    hideGridHelpers();
    m_grid->clearContents();
    m_grid->setRowCount(qMax(1, int(copies.size())));
    for (int r = 0; r < copies.size(); ++r) {
        const CopyRow &c = copies.at(r);
        const QStringList cells{QString(), c.barcode, c.volume, c.price, c.location, c.lendable, c.status, c.copyId};
        for (int col = 0; col < kColumns; ++col)
            setCellText(m_grid, r, col, cells.at(col));
    }
    if (!copies.isEmpty())
        placeNewCopies();
}

void BMmangerfrm::placeNewCopies()
{
    const QString place = m_combo[3]->currentText().trimmed();
    if (place.isEmpty())
        return;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (cellText(m_grid, row, kCopyIdColumn).isEmpty() && cellText(m_grid, row, kLocationColumn).isEmpty())
            setCellText(m_grid, row, kLocationColumn, place);
    }
}

CopyRow BMmangerfrm::copyAt(int row) const
{
    CopyRow c;
    c.barcode = cellText(m_grid, row, 1);
    c.volume = cellText(m_grid, row, 2);
    c.price = cellText(m_grid, row, 3);
    c.location = cellText(m_grid, row, 4);
    c.lendable = cellText(m_grid, row, 5);
    c.status = cellText(m_grid, row, 6);
    c.copyId = cellText(m_grid, row, 7);
    return c;
}

void BMmangerfrm::appendCopyRows(int count)
{
    for (int n = 0; n < count; ++n) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        for (int col = 0; col < kColumns; ++col) {
            const bool copied = row > 0 && col >= 2 && col <= kStatusColumn;
            setCellText(m_grid, row, col, copied ? cellText(m_grid, row - 1, col) : QString());
        }
    }
}

QList<int> BMmangerfrm::selectedRows() const
{
    int first = m_grid->currentRow();
    int last = first;
    for (const QTableWidgetSelectionRange &r : m_grid->selectedRanges()) {
        first = first < 0 ? r.topRow() : qMin(first, r.topRow());
        last = qMax(last, r.bottomRow());
    }
    if (first < 0)
        return {};
    return {first, last};
}

// ---------------------------------------------------------------------------
// Title loads and the title panel

void BMmangerfrm::cmdMove(int index)
{
    if (index < TitleCatalogue::First || index > TitleCatalogue::Newest)
        return;
    const auto request = TitleCatalogue::Request(index);
    Connection conn;
    if (!conn.open(gConnectionString)) {
        showError(conn.errorText());
        return;
    }
    TitleCatalogue catalogue(conn);
    bool ok = false;
    const std::optional<int> id = catalogue.idFor(request, nowZSKID, iFindZskid, &ok);
    if (!ok) {
        showError(catalogue.errorText());
        return;
    }
    if (!id) {
        if (request == TitleCatalogue::Previous || request == TitleCatalogue::Next)
            msgBox(QStringLiteral("当前数据已经在最前或最后,取消该操作."), MsgButtons::Ok, MsgIcon::Warning, kTitle,
                   this);
        else if (request != TitleCatalogue::Newest && nowZSKID != 0)
            msgBox(QStringLiteral("控制号%1并不存在,取消该操作.").arg(iFindZskid), MsgButtons::Ok, MsgIcon::Warning,
                   kTitle, this);
        return;
    }
    if (*id == nowZSKID)
        return;
    QVariantList values;
    if (!catalogue.readTitle(*id, &values)) {
        showError(catalogue.errorText().isEmpty() ? QStringLiteral("控制号%1并不存在。").arg(*id)
                                                  : catalogue.errorText());
        return;
    }
    nowZSKID = *id;
    fillTitle(values);
    m_combo[3]->setCurrentText(QString());
    QList<CopyRow> copies;
    const bool copiesRead = catalogue.readCopies(nowZSKID, &copies);
    setCopies(copies);
    m_txt[20]->setText(QString::number(copies.size()));
    grid_Fix();
    grid_Width();
    conn.close();
    doStatus = QStringLiteral("L");
    loadedCopies.clear();
    if (!copiesRead)
        showError(catalogue.errorText());
}

void BMmangerfrm::fillTitle(const QVariantList &values)
{
    for (int i = 0; i <= 18 && i < values.size(); ++i)
        m_txt[i]->setText(fieldText(values.at(i)));
    const QDate catalogued = toDate(values.value(13));
    if (!m_txt[13]->text().isEmpty() && catalogued.isValid())
        m_txt[13]->setText(catalogued.toString(QStringLiteral("yyyy-MM-dd")));
    for (int i = 0; i < 3; ++i)
        m_combo[i]->setCurrentText(fieldText(values.value(19 + i)));
    const QVariant price = values.value(22);
    m_txt[19]->setText(price.isNull() ? QString() : QString::number(price.toDouble(), 'f', 2));
    showMark(values.value(23));
}

void BMmangerfrm::showMark(const QVariant &stored)
{
    m_mark.load(stored, m_qfh->currentIndex());
    if (m_mark.shownIndex() >= 0)
        m_qfh->setCurrentIndex(m_mark.shownIndex());
    m_text2->setText(m_mark.shownText());
}

QString BMmangerfrm::markValue() const
{
    return m_mark.value(m_qfh->currentIndex(), m_text2->text());
}

void BMmangerfrm::catalogue()
{
    const FormRegistry::Factory factory = catForms().form(QStringLiteral("BmccFrm"));
    if (!factory) {
        m_command1[0]->setEnabled(false);
        return;
    }
    QWidget *w = factory(this, 0);
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        ui().execDialog(dialog);
        delete dialog;
    } else if (w) {
        w->show();
    }
    formActivate();
}

void BMmangerfrm::editTitle()
{
    doStatus = QStringLiteral("E");
    iOldRows = m_grid->rowCount();
    loadedCopies.clear();
    QStringList barcodes;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        barcodes << cellText(m_grid, row, kBarcodeColumn).trimmed();
    Connection conn;
    if (!conn.open(gConnectionString)) {
        doStatus = QStringLiteral("L");
        showError(conn.errorText());
        return;
    }
    TitleCatalogue catalogue(conn);
    QHash<QString, QString> copyIds;
    if (!catalogue.copyIdsOf(barcodes, &copyIds)) {
        doStatus = QStringLiteral("L");
        showError(catalogue.errorText());
        return;
    }
    conn.close();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        setCellText(m_grid, row, kCopyIdColumn, copyIds.value(barcodes.at(row)));
        const CopyRow copy = copyAt(row);
        if (!copy.copyId.isEmpty())
            loadedCopies << copy;
    }
    setCallNumberEditable(true);
    m_text2->setReadOnly(false);
    showCopyPanel(true);
}

void BMmangerfrm::deleteTitle()
{
    if (m_txt[0]->text().isEmpty())
        return;
    const QString question = QStringLiteral("控制号：  %1\n\r书  名：<<%2>>\n\r是否确定删除该书册所有资料？")
                                 .arg(nowZSKID)
                                 .arg(m_txt[2]->text());
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Warning, kTitle, this, MsgDefault::Second)
        != MsgResult::Yes)
        return;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(QStringLiteral("书册删除出现未知错误，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kTitle, this);
        return;
    }
    TitleCatalogue catalogue(conn);
    QStringList busy;
    const TitleCatalogue::Deleted done = catalogue.deleteTitle(nowZSKID, &busy);
    conn.close();
    if (done == TitleCatalogue::Deleted::Busy) {
        msgBox(CopyState::busyMessage(busy), MsgButtons::Ok, MsgIcon::Warning, kTitle, this);
        return;
    }
    if (done == TitleCatalogue::Deleted::Failed) {
        msgBox(QStringLiteral("书册删除出现未知错误，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kTitle, this);
        return;
    }
    cmdMove(TitleCatalogue::Last);
}

void BMmangerfrm::locateTitle()
{
    const std::optional<QString> answer = ui().inputBox(
        this, QStringLiteral("\n\r请输入总书库控制ID号(数字格式)。"), QStringLiteral("定位查找"), QString());
    if (!answer || answer->isEmpty())
        return;
    double value = 0;
    if (!numericValue(*answer, &value) || std::fabs(value) > std::numeric_limits<int>::max()) {
        msgBox(QStringLiteral("无效数字格式，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kTitle, this);
        return;
    }
    iFindZskid = int(std::nearbyint(value));
    cmdMove(TitleCatalogue::Find);
}

void BMmangerfrm::findTitle()
{
    BMfindfrm finder(this);
    ui().execDialog(&finder);
    formActivate();
}

void BMmangerfrm::findGap()
{
    const QString classCode = m_txt[3]->text().trimmed();
    if (classCode.isEmpty())
        return;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(QStringLiteral("查询数据库时出错！错误原因如下：\r\n") + conn.errorText(), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
        return;
    }
    BookNumbers numbers(conn);
    int gap = 0;
    switch (numbers.findGap(classCode, &gap)) {
    case BookNumbers::Gap::Found:
        m_txt[4]->setText(QString::number(gap));
        break;
    case BookNumbers::Gap::None:
        conn.close();
        msgBox(QStringLiteral("该分类的图书的种次号正常，没有空缺！"), MsgButtons::Ok, MsgIcon::Information, kTitle,
               this);
        if (m_txt[4]->text().trimmed().isEmpty())
            m_txt[4]->setText(QString::number(GetZch(classCode)));
        break;
    case BookNumbers::Gap::Failed:
        msgBox(QStringLiteral("查询数据库时出错！错误原因如下：\r\n") + numbers.errorText(), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
        break;
    }
}

void BMmangerfrm::ShowMarcEditor()
{
    FrmMarcBm editor;
    ui().execDialog(&editor);
}

void BMmangerfrm::showCard()
{
    const QString id = m_txt[0]->text().trimmed();
    bool numeric = false;
    const int titleId = id.toInt(&numeric);
    if (!numeric)
        return;
    showTitleCard(this, titleId, QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致或者没有保存!"));
    formActivate();
}

// ---------------------------------------------------------------------------
// Copy panel

void BMmangerfrm::addCopy()
{
    double count = 0;
    const bool numeric = numericValue(m_txt[20]->text(), &count);
    if (numeric && count <= 0 && m_grid->rowCount() == 1) {
        m_txt[20]->setText(QStringLiteral("1"));
        return;
    }
    appendCopyRows(1);
    const int row = m_grid->rowCount() - 1;
    m_grid->scrollToItem(m_grid->item(row, kBarcodeColumn), QAbstractItemView::PositionAtTop);
    grid_Width();
    m_grid->setFocus();
    m_txt[20]->setText(QString::number(m_grid->rowCount()));
    m_grid->setCurrentCell(row, kBarcodeColumn);
}

void BMmangerfrm::deleteCopies()
{
    double count = 0;
    if (!numericValue(m_txt[20]->text(), &count) || count <= 0)
        return;
    m_glist->hide();
    m_clist->hide();
    const QList<int> range = selectedRows();
    if (range.isEmpty())
        return;
    const int first = range.at(0);
    const int last = range.at(1);
    QStringList barcodes;
    for (int row = first; row <= last; ++row) {
        const QString barcode = cellText(m_grid, row, kBarcodeColumn).trimmed();
        if (!barcode.isEmpty())
            barcodes << barcode;
    }
    QString question;
    if (first == last) {
        question = barcodes.isEmpty()
                       ? QStringLiteral("是否确定删除第 %1 行书册记录？").arg(first + 1)
                       : QStringLiteral("是否确定删除条形码为 %1 的书册记录？").arg(barcodes.first());
    } else {
        question = QStringLiteral("是否确定删除第 %1 行到第 %2 行书册记录？").arg(first + 1).arg(last + 1);
        if (!barcodes.isEmpty())
            question += QStringLiteral("\r\n条形码：") + barcodes.join(QStringLiteral("、"));
    }
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Warning, kTitle, this) != MsgResult::Yes)
        return;

    QList<int> copyIds;
    for (int row = first; row <= last; ++row) {
        bool ok = false;
        const int copyId = cellText(m_grid, row, kCopyIdColumn).trimmed().toInt(&ok);
        if (ok)
            copyIds << copyId;
    }
    if (!copyIds.isEmpty()) {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            msgBox(QStringLiteral("删除失败。详细信息如下：") + conn.errorText(), MsgButtons::Ok,
                   MsgIcon::Information, kTitle, this);
            return;
        }
        TitleCatalogue catalogue(conn);
        QStringList busy;
        const TitleCatalogue::Deleted done = catalogue.deleteCopies(nowZSKID, copyIds, &busy);
        if (done == TitleCatalogue::Deleted::Busy) {
            msgBox(CopyState::busyMessage(busy), MsgButtons::Ok, MsgIcon::Warning, kTitle, this);
            return;
        }
        if (done == TitleCatalogue::Deleted::Failed) {
            msgBox(QStringLiteral("删除失败。详细信息如下：") + catalogue.errorText(), MsgButtons::Ok,
                   MsgIcon::Information, kTitle, this);
            return;
        }
    }
    for (int row = last; row >= first; --row) {
        if (m_grid->rowCount() > 1) {
            m_grid->removeRow(row);
        } else {
            for (int col = 0; col < kColumns; ++col)
                setCellText(m_grid, 0, col, QString());
        }
    }
    m_txt[20]->setText(QString::number(qRound(count) - (last - first + 1)));
    grid_Width();
    m_grid->setFocus();
    m_grid->setCurrentCell(qMin(first, m_grid->rowCount() - 1), kBarcodeColumn);
}

void BMmangerfrm::saveTitle()
{
    m_clist->hide();
    m_glist->hide();
    if (hooks().save)
        hooks().save(*this);
    if (m_command1[0]->isVisibleTo(this))
        m_command1[0]->setFocus();
}

void BMmangerfrm::cancelEdit()
{
    m_clist->hide();
    m_glist->hide();
    doStatus = QStringLiteral("L");
    loadedCopies.clear();
    if (nowZSKID != 0) {
        iFindZskid = nowZSKID;
        nowZSKID = -1;
        cmdMove(TitleCatalogue::Find);
    } else {
        cmdMove(TitleCatalogue::First);
    }
    showCopyPanel(false);
    setCallNumberEditable(false);
    m_text2->setReadOnly(true);
    m_command1[0]->setFocus();
}

// ---------------------------------------------------------------------------
// Fields and code lists

void BMmangerfrm::LoadCombos()
{
    Connection conn;
    if (!conn.open(gConnectionString))
        return;
    CodeTables tables(conn);
    const QStringList places = tables.list(CodeKind::Location);
    if (!places.isEmpty()) {
        m_bookplaces = places;
        m_combo[3]->clear();
        m_combo[3]->addItems(places);
    }
    const CodeKind kinds[3] = {CodeKind::DocumentType, CodeKind::Language, CodeKind::Size};
    for (int i = 0; i < 3; ++i) {
        m_combo[i]->clear();
        m_combo[i]->addItems(tables.list(kinds[i]));
    }
    for (QComboBox *c : m_combo)
        c->setCurrentText(QString());
}

void BMmangerfrm::LoadQfhList()
{
    m_qfh->clear();
    m_qfh->addItems(DistinguishingMark::punctuationList());
    m_qfh->setCurrentIndex(0);
}

void BMmangerfrm::AddComboValue(int i)
{
    QComboBox *combo = m_combo.value(i);
    if (!combo)
        return;
    const QString text = combo->currentText();
    if (combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    const QString kinds[4] = {QStringLiteral("文献类型"), QStringLiteral("语种"), QStringLiteral("尺寸"),
                              QStringLiteral("藏址")};
    const CodeKind tables[4] = {CodeKind::DocumentType, CodeKind::Language, CodeKind::Size, CodeKind::Location};
    if (msgBox(QStringLiteral("是否添加新%1'%2'？").arg(kinds[i], text), MsgButtons::YesNo, MsgIcon::Warning, kTitle,
               this) != MsgResult::Yes)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    CodeTables codes(conn);
    if (!codes.add(tables[i], text)) {
        msgBox(QStringLiteral("添加失败。详细信息如下：") + codes.errorText(), MsgButtons::Ok, MsgIcon::Information,
               kTitle, this);
        return;
    }
    combo->addItem(text);
    combo->setCurrentText(text);
    if (i == 3)
        m_bookplaces << text;
}

void BMmangerfrm::comboLostFocus(int i)
{
    QComboBox *combo = m_combo.value(i);
    const QString text = combo->currentText().trimmed();
    if (text != combo->currentText())
        combo->setCurrentText(text);
    if (!text.isEmpty())
        AddComboValue(i);
    // Only a location the cataloguer gave is carried into the copies; an
    // empty box leaves every copy's location alone.
    if (i == 3 && doStatus != QLatin1String("L") && !doStatus.isEmpty() && !text.isEmpty()) {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            setCellText(m_grid, row, kLocationColumn, text);
    }
}

int BMmangerfrm::GetZch(const QString &classCode)
{
    if (classCode.isEmpty())
        return 1;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(QStringLiteral("生成种次号时发生错误！错误原因如下：\r\n") + conn.errorText(), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
        return 1;
    }
    BookNumbers numbers(conn);
    bool ok = true;
    const int next = numbers.next(classCode, &ok);
    if (!ok)
        msgBox(QStringLiteral("生成种次号时发生错误！错误原因如下：\r\n") + numbers.errorText(), MsgButtons::Ok,
               MsgIcon::Information, kTitle, this);
    return next;
}

// ---------------------------------------------------------------------------
// Events

bool BMmangerfrm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_grid) {
        if (type == QEvent::KeyPress)
            return gridKeyPress(static_cast<QKeyEvent *>(event));
        if (type == QEvent::FocusIn && m_grid->currentRow() >= 0)
            setCellText(m_grid, m_grid->currentRow(), 0, kMark);
        if (type == QEvent::Resize)
            QTimer::singleShot(0, this, &BMmangerfrm::grid_Width);
        return false;
    }
    if (watched == m_text1) {
        if (type == QEvent::KeyPress)
            return editorKeyPress(static_cast<QKeyEvent *>(event));
        if (type == QEvent::FocusIn)
            QTimer::singleShot(0, m_text1, &QLineEdit::selectAll);
        if (type == QEvent::FocusOut)
            m_text1->hide();
        return false;
    }
    if (watched == m_glist) {
        if (type == QEvent::KeyPress)
            return pickListKeyPress(static_cast<QKeyEvent *>(event));
        if (type == QEvent::FocusOut)
            m_glist->hide();
        return false;
    }
    const bool enter = type == QEvent::KeyPress
                       && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (watched == m_qfh || watched == m_text2) {
        if (enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    const int combo = int(m_combo.indexOf(static_cast<QComboBox *>(watched)));
    if (combo >= 0) {
        if (enter) {
            focusNextChild();
            return true;
        }
        if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            comboLostFocus(combo);
        return false;
    }
    const int field = int(m_txt.indexOf(static_cast<QLineEdit *>(watched)));
    if (field >= 0) {
        if (enter) {
            if (field == 20 && m_grid->rowCount() > 0) {
                m_grid->setFocus();
                m_grid->setCurrentCell(0, kBarcodeColumn);
            } else {
                focusNextChild();
            }
            return true;
        }
        if (type == QEvent::FocusIn) {
            QLineEdit *edit = m_txt[field];
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            if (hooks().fieldEntered)
                hooks().fieldEntered(*this, field);
        } else if (type == QEvent::FocusOut) {
            if (hooks().fieldLeft)
                hooks().fieldLeft(*this, field);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Registration with the main window and the accepted-orders list

void registerTitleAndCopiesForm()
{
    catforms::TitleForm form;
    form.show = [](QWidget *owner) -> QWidget * {
        BMmangerfrm *f = BMmangerfrm::instance();
        if (!f) {
            f = new BMmangerfrm(owner);
        } else {
            f->hide();
        }
        f->show();
        f->raise();
        f->activateWindow();
        return f;
    };
    form.openForOrder = [](int cgkId) -> QWidget * {
        if (BMmangerfrm *old = BMmangerfrm::instance()) {
            old->close(); // deletes itself; its input is dropped
            delete old;
        }
        auto *f = new BMmangerfrm(nullptr);
        f->doStatus = QStringLiteral("G");
        f->cgkIDs = cgkId;
        f->show();
        return f;
    };
    catforms::registerTitleForm(form);
}

} // namespace korvel
