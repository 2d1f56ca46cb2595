#pragma once
#include "common/querybuilder.h"

#include <QDialog>
#include <QLabel>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace korvel {

// A form that receives the conditions of the query-condition dialog. where
// carries no "where" and orderby no "order by"; either may be empty.
// Receivers append " where " + where.text and " order by " + orderby to their
// own statement when each is not empty, and bind where.values to its "?"
// placeholders in order (where may hold OR groups: put it in parentheses when
// the statement has a condition of its own; bind the statement's own values
// in the order their placeholders stand).
class QueryTarget {
public:
    virtual ~QueryTarget() = default;
    virtual void loadData(const SqlWhere &where, const QString &orderby) = 0;
    // What the dialog calls on OK: loadData with the builder's where() and
    // orderBy(). A receiver that builds its own statement from the
    // conditions as the user added them (QueryBuilder::groups()) takes it.
    virtual void loadQuery(const QueryBuilder &query) { loadData(query.where(), query.orderBy()); }
};

// A label drawn as a button (the sort buttons 升序 / 降序): sunken while
// pressed, with a bold caption when it was pressed last.
class PressLabel : public QLabel {
    Q_OBJECT
public:
    explicit PressLabel(const QString &text, QWidget *parent = nullptr);
    // Draws the frame raised (true) or sunken (false).
    void setRaised(bool raised);
signals:
    void pressed();
    void released();
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The query-condition dialog ("统计条件"). Callers set passForm, call
// LoadCombo with the three comma lists, optionally set the caption, and show
// it modally through ui().execDialog. On OK the dialog closes and then calls
// passForm->loadQuery(the builder as it stood), which gives loadData(where,
// orderby) unless the form takes it; on 关闭 or Esc there is no callback.
class QueryFrm : public QDialog {
    Q_OBJECT
public:
    explicit QueryFrm(QWidget *parent = nullptr);

    // The form that receives the result; not owned, kept until set again.
    QueryTarget *passForm = nullptr;

    // Loads the fields: column names, captions and type words ("字符",
    // "数字", "日期"), comma separated; the captions set the count.
    void LoadCombo(const QString &varFields, const QString &varDescript, const QString &varType);
    // The OK action: closes the dialog and hands the result to passForm.
    void findData();

    // The builder behind the dialog; its dialect follows gConnectionString
    // unless set otherwise.
    QueryBuilder &builder() { return m_builder; }
    // The type whose operators and value mask are loaded; -1 when none.
    int nowType() const { return m_nowType; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void chooseField(int index);
    void loadOperators(int index);
    void addCondition();
    void closeGroup();
    void addOrder(bool ascending);
    void clearAll();
    void emptyValue();

    QueryBuilder m_builder;
    int m_nowType = -1;
    QListWidget *m_fields = nullptr;
    QComboBox *m_cSql = nullptr;
    QComboBox *m_cFuhao = nullptr;
    QLineEdit *m_lSql = nullptr;
    QPushButton *m_add = nullptr;
    QTextEdit *m_signSql = nullptr;
    QListWidget *m_totalSql = nullptr;
    QComboBox *m_cOrderby = nullptr;
    PressLabel *m_asc = nullptr;
    PressLabel *m_desc = nullptr;
    QTextEdit *m_lOrderby = nullptr;
};

} // namespace korvel
