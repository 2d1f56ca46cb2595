#pragma once
#include "circulation/statistics/circstats.h"
#include "circulation/statistics/traffic.h"
#include "common/ui/queryfrm.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace korvel {

// The check box and the two date boxes of the statistics windows. Ticked,
// both boxes must hold a date (yyyy-M-d or yyyy/M/d); a refused box gets
// the message and the focus.
class DateRangeBoxes : public QObject {
    Q_OBJECT
public:
    DateRangeBoxes(QWidget *form, const QString &caption);
    QCheckBox *check = nullptr;
    QLineEdit *box[2] = {};
    // Ticking fills the boxes with the server's date: always (fill true),
    // or only when both are empty; clearing disables them (and empties
    // them when clearOnUntick).
    void setTickRules(bool fillAlways, bool clearOnUntick);
    // The range to use: nothing when not ticked. False after a refusal.
    bool read(std::optional<circulation::DayRange> *range);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ticked();
    QWidget *m_form;
    bool m_fillAlways = true;
    bool m_clear = true;
};

// "流通统计": loan history, current loans, fines or lost books over a date
// range and a condition; prints through the kind's report and exports to
// Excel. Top-level, one instance.
class LttjFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit LttjFrm(QWidget *parent = nullptr);

    QString ReportKind() const { return circulation::CirculationStats::kindName(m_kind); }
    // The statement behind the listed rows; empty when nothing is listed.
    const circulation::StatSql &LastSql() const { return m_lastSql; }

    void SetReportKind(circulation::StatKind kind);
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void CmdQuery_Click();
    void CmdPrint_Click();
    void cmdToExcel_Click();

private:
    void resetGrid(const QString &header, int columns);

    circulation::StatKind m_kind = circulation::StatKind::Current;
    circulation::StatSql m_lastSql;
    std::optional<circulation::DayRange> m_range;
    DateRangeBoxes *m_dates = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

// "罚款统计": the fines of a date range and a condition in the report
// "罚款统计一览表".
class FkTjFrm : public QDialog, public QueryTarget {
    Q_OBJECT
public:
    explicit FkTjFrm(QWidget *parent = nullptr);
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void CmdOK_Click();

private:
    DateRangeBoxes *m_dates = nullptr;
    std::optional<circulation::DayRange> m_range;
};

// "流量统计": loans and returns counted side by side per reader, unit,
// type, title or copy, in the report "流通情况统计表".
class LtCountFrm : public QDialog, public QueryTarget {
    Q_OBJECT
public:
    explicit LtCountFrm(QWidget *parent = nullptr);
    circulation::TrafficGrouping grouping() const;
    void loadData(const SqlWhere &where, const QString &orderby) override;
    void CmdSave_Click();

private:
    QRadioButton *m_main[2] = {};
    QRadioButton *m_reader[3] = {};
    QRadioButton *m_title[2] = {};
    DateRangeBoxes *m_dates = nullptr;
    std::optional<circulation::DayRange> m_range;
};

} // namespace korvel
