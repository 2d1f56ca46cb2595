#pragma once
#include "cataloguing/labels/labelstore.h"
#include "common/querybuilder.h"
#include "common/report/report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;
class Dialect;

namespace labels {

// A statement with its bound values.
struct LabelQuery {
    QString sql;
    QVariantList values;
};

// Which copies get a label, read from the shared database: every copy
// neither lost nor written off, with its title's class number, book number
// (the author number when call numbers go by author) and mark.
class SpineLabelSource {
public:
    explicit SpineLabelSource(bool byAuthor = false) : m_byAuthor(byAuthor) {}

    // The copies whose barcodes lie between first and last as texts, both
    // ends included, in barcode order. The texts are taken as typed.
    LabelQuery byRange(const Dialect &dialect, const QString &first, const QString &last) const;
    // The copies matching a condition of the query-condition dialog, in
    // its order (the database's order without one).
    LabelQuery byCondition(const SqlWhere &where, const QString &orderby) const;
    // Runs a query and makes a label of each row. False with *error.
    static bool read(Connection &shared, const LabelQuery &query, QList<SpineLabel> *labels, QString *error);

    // The fields of the query-condition dialog: sck and zsk columns, with
    // 著者号 in place of 种次号 when call numbers go by author.
    QString queryFields() const;
    QString queryCaptions() const;
    QString queryTypes() const;

private:
    QString base() const;
    bool m_byAuthor;
};

// The reprint's look-ups by barcode.
class ReprintLabels {
public:
    explicit ReprintLabels(Connection &shared) : m_conn(shared) {}
    // 1 when a copy has this barcode (in any state), 0 when none, -1 on
    // failure (errorText()).
    int barcodeExists(const QString &barcode);
    // The queue entries of the barcodes in list order: the first copy of
    // each barcode that is neither lost nor written off; other barcodes
    // are left out. False on failure.
    bool queueFor(const QStringList &barcodes, QList<QueuedLabel> *queue);
    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

// The label reports: three a row on 149 × 250 mm paper, four a row on
// 177 × 267 mm.
Report spineLabelReport(int perRow);

} // namespace labels
} // namespace korvel
