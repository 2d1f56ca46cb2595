#pragma once
#include "common/querybuilder.h"
#include "common/ui/queryfrm.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

class Connection;
class ReportPreviewFrm;

// Opens the label store (making nothing): 1000 when open, 999 after its
// message ("找不到打印文件…" for a missing file, "连接数据库失败！…" with
// the reason otherwise).
int OpenLabelDb(Connection &store);

// Registers the spine-label windows with the cataloguing main window
// (BmdyFrm, BmdylnFrm, BuQuePrintFrm, BuQuePrintlnFrm) and makes the
// label store when it is missing.
void registerLabelForms();

// Spine labels of a barcode range or of a query condition: "编目打印",
// three a row on 149 × 250 mm (BmdyFrm), or "编目打印（辽宁）", four a row
// on 177 × 267 mm (BmdylnFrm). A job that reaches its report closes the
// window and shows the report's preview.
class BmdyFrm : public QWidget, public QueryTarget {
    Q_OBJECT
public:
    explicit BmdyFrm(int perRow, QWidget *parent = nullptr);

    // The query-condition dialog's callback: the labels of the copies
    // matching the condition.
    void loadData(const SqlWhere &where, const QString &orderby) override;
    // Opens the query-condition dialog ("查找") over the copies' fields.
    void OpenQuery();
    // The labels of the barcode range in the two boxes.
    void printRange();

    QLineEdit *Text1(int index) const { return m_range[index]; }
    QPushButton *CmdPrint() const { return m_print; }
    QPushButton *Command1() const { return m_query; }
    // The preview the last job opened (nullptr when none or closed).
    ReportPreviewFrm *preview() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runJob(bool byRange, const SqlWhere &where, const QString &orderby);

    int m_perRow;
    bool m_byAuthor = false;
    QLineEdit *m_range[2] = {};
    QPushButton *m_query = nullptr;
    QCheckBox *m_standard = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_quit = nullptr;
    QPointer<ReportPreviewFrm> m_preview;
};

// The label reprint of a typed list of barcodes: "标签补缺打印", three a
// row (BuQuePrintFrm), or "标签补缺打印(辽宁)", four a row
// (BuQuePrintlnFrm). Modal; a print closes it before the preview shows.
class BuQuePrintFrm : public QDialog {
    Q_OBJECT
public:
    explicit BuQuePrintFrm(int perRow, QWidget *parent = nullptr);

    // Adds the barcode of the entry box after its checks.
    void addBarcode();
    void deleteSelected();
    void clearAll();
    // Prints the labels of the listed barcodes in list order.
    void PrintLabels();

    QLineEdit *Text1() const { return m_box; }
    QListWidget *List1() const { return m_list; }
    QStringList barcodes() const;
    ReportPreviewFrm *preview() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void print();

    int m_perRow;
    QLineEdit *m_box = nullptr;
    QPushButton *m_add = nullptr;
    QListWidget *m_list = nullptr;
    QPointer<ReportPreviewFrm> m_preview;
};

} // namespace korvel
