#pragma once
#include "cataloguing/workstation/titlefinder.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace korvel {

class BMmangerfrm;
class LazyRowsModel;

// The title finder "图书编目查询": finds catalogued titles by ISBN, title,
// series title or author, moves the title-and-copies form to the chosen
// title (显示) or shows it as a catalogue card (卡片). Opened modally by the
// title-and-copies form's 查询; reads the database only.
class BMfindfrm : public QDialog {
    Q_OBJECT
public:
    // titleForm is the form that 显示 moves (the open one when null).
    explicit BMfindfrm(BMmangerfrm *titleForm, QWidget *parent = nullptr);

    // The search (查询, Enter in Text1): an empty text does nothing; an ISBN
    // is hyphenated and checked first (a wrong one is searched only after
    // Yes). Shows the titles found, at least one (empty) row: the first
    // TitleFinder::kBatch at once, the next batch whenever the list is
    // scrolled to its last row (moreTitles()). The grid holds the ids of
    // the titles listed and the rows of the pages shown last
    // (LazyRowsModel::kKeptPages), a page scrolled back to read again.
    void FindTitles();
    // Appends the next batch of the last search's titles; nothing when all
    // are shown.
    void moreTitles();
    // 显示: moves the title-and-copies form to the current row's title and
    // closes; nothing for an empty row.
    void showTitle();
    // 卡片: the current row's title as a catalogue card; the finder stays open.
    void showCard();
    // Header format and column widths of the list.
    void FormatGrid();
    void grid_Width();

    QTableView *Grid1() const { return m_grid; }
    LazyRowsModel *rows() const { return m_rows; }
    QLineEdit *Text1() const { return m_text; }
    QRadioButton *Option1(int index) const { return m_options.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows a failed read's reason.
    void showError(const QString &error);
    // The id of the current row; 0 for the empty row.
    qint64 currentId() const;

    QPointer<BMmangerfrm> m_titleForm;
    QTableView *m_grid = nullptr;
    LazyRowsModel *m_rows = nullptr;
    QLineEdit *m_text = nullptr;
    QList<QRadioButton *> m_options;
};

} // namespace korvel
