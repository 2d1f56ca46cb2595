#include "common/ui/glistfrm.h"
#include "common/database.h"
#include "common/globals.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {
constexpr int kMaxVisibleRows = 3;
}

gListfrm::gListfrm(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("gListfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setShowGrid(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setMouseTracking(true);
    m_grid->setToolTip(QStringLiteral("<点击>/<回车>/<空格>“选定”;<Esc>“取消”"));
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

bool gListfrm::loadData(const QString &iWhere, const QVariantList &values)
{
    m_error.clear();
    Connection conn;
    if (!conn.open(gConnectionString)) {
        m_error = conn.errorText();
        return false;
    }
    QSqlQuery q;
    if (!conn.exec(iWhere, values, &q)) {
        m_error = conn.errorText();
        return false;
    }
    const int columns = q.record().count();
    m_model->clear();
    m_model->setColumnCount(qMax(columns, 2));
    while (q.next()) {
        QList<QStandardItem *> row;
        // A statement of one column shows the value it writes back.
        for (int c = 0; c < m_model->columnCount(); ++c)
            row << new QStandardItem(columns == 1 ? q.value(0).toString()
                                     : c < columns ? q.value(c).toString()
                                                   : QString());
        m_model->appendRow(row);
    }
    conn.close();
    if (m_model->rowCount() == 0) {
        QList<QStandardItem *> row;
        for (int c = 0; c < m_model->columnCount(); ++c)
            row << new QStandardItem;
        m_model->appendRow(row);
    }
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->item(r, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Placed just below the box, as wide as the box; only the second column
    // shows, across the whole width.
    const int width = pTxt ? pTxt->width() : 200;
    const int rows = m_model->rowCount();
    const int shown = qMin(rows, kMaxVisibleRows);
    m_grid->setVerticalScrollBarPolicy(rows > kMaxVisibleRows ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int height = rowHeight * shown + 2 * m_grid->frameWidth();
    m_grid->setColumnHidden(0, true);
    for (int c = 2; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    const int scrollWidth = rows > kMaxVisibleRows ? m_grid->verticalScrollBar()->sizeHint().width() : 0;
    m_grid->setColumnWidth(1, qMax(0, width - 2 * m_grid->frameWidth() - scrollWidth));
    setFixedSize(width, height);
    if (pTxt)
        move(pTxt->mapToGlobal(QPoint(0, pTxt->height())));
    m_grid->selectRow(0);
    m_grid->setCurrentIndex(m_model->index(0, 1));
    m_grid->setFocus();
    return true;
}

void gListfrm::hoverAt(int y)
{
    const int rowHeight = m_grid->rowHeight(0);
    if (rowHeight <= 0)
        return;
    const int first = qMax(0, m_grid->rowAt(0));
    const int row = qBound(0, y / rowHeight + first, m_model->rowCount() - 1);
    m_grid->selectRow(row);
    m_grid->setCurrentIndex(m_model->index(row, 1));
}

void gListfrm::choose()
{
    if (m_closing)
        return;
    const int row = qMax(0, m_grid->currentIndex().row());
    const QString value = m_model->item(row, 0) ? m_model->item(row, 0)->text() : QString();
    QPointer<QLineEdit> target = pTxt;
    m_closing = true;
    close();
    if (target) {
        target->setText(value);
        target->setFocus();
    }
}

void gListfrm::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    close();
}

bool gListfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseMove)
            hoverAt(int(static_cast<QMouseEvent *>(event)->position().y()));
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            hoverAt(int(static_cast<QMouseEvent *>(event)->position().y()));
            choose();
            return true;
        }
    } else if (watched == m_grid) {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                choose();
                return true;
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                cancel();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason)
                cancel();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel
