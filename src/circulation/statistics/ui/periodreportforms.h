#pragma once
#include "circulation/statistics/periodreports.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QTableWidget;

namespace korvel {

class ReportPreviewFrm;

// Registers the monthly and annual report windows of the circulation main
// window (统计报表).
void registerPeriodReportForms();

// One of the five report windows that share one layout: a period box (a
// year, or a month in "9999-99" with a calendar), 开始统计, a result grid,
// 打印报表 and 输出到excel.
class PeriodReportFrm : public QDialog {
    Q_OBJECT
public:
    enum class Kind {
        YearByClass,      // frmNianJieYueTj
        MonthByClass,     // frmJieYueFltj
        YearWorkload,     // frmNianLiuTongTj
        MonthWorkload,    // frmYueLiuTongtj
        MonthReaderType,  // frmYueDuzheJieYuetj
    };
    explicit PeriodReportFrm(Kind kind, QWidget *parent = nullptr);

    // The query of the period in the box (开始统计).
    void startQuery();
    // The print of the last query's period: the page form on the program's
    // printer, or the reader-type report's preview.
    void printReport();
    // The grid copied into a new workbook.
    void exportExcel();

    // The page form of the last query's period on a paged device (the
    // four page-form windows), rows read again. False after the message.
    bool printPageForm(QPagedPaintDevice &device);

    const QString &periodText() const { return m_periodText; }
    int dataRowCount() const { return m_dataRowCount; }
    QLineEdit *textDate() const { return m_box; }
    QTableWidget *Grid1() const { return m_grid; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cmdToExcel() const { return m_excel; }
    // The workload figures (readers, per-reader loans and returns, the three rates).
    QString figureText(const QString &objectName) const;
    ReportPreviewFrm *preview() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMonthly() const;
    bool isWorkload() const;
    bool isByClass() const;
    void initReportGrid();
    // Opens conn and runs the window's routine for p. False with *error.
    // A workload's counts go to counts when given.
    bool runRoutine(Connection &conn, const circulation::ReportPeriod &p, QList<QVariantList> *rows, QString *error,
                    circulation::PeriodReports::Counts *counts = nullptr);
    void showRows(const QList<QVariantList> &rows);
    void showFigures(const circulation::PeriodReports::Counts &counts);
    QString reportTitle() const;
    QStringList headers() const;
    QWidget *pageForm(const QList<QVariantList> &rows);
    void toggleCalendar();
    void takeCalendarDate();

    Kind m_kind;
    QString m_periodText;
    circulation::ReportPeriod m_period;
    int m_dataRowCount = 0;
    QLabel *m_periodLabel = nullptr;
    QLineEdit *m_box = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_excel = nullptr;
    QGroupBox *m_frame = nullptr;
    QTableWidget *m_grid = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_calendarOk = nullptr;
    QList<QLabel *> m_figures;
    QPointer<ReportPreviewFrm> m_preview;
};

} // namespace korvel
