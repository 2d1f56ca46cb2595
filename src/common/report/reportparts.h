#pragma once
#include "common/report/report.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>

namespace korvel {

// A column of a table report: its caption in the page header and its field
// in the detail band, from left and width wide (twips); fieldWidth, when
// set, the field's own width.
struct ReportColumn {
    const char *caption; // UTF-8
    const char *field;
    int left;
    int width;
    int fieldWidth = 0;
};

// Where a table report's captions and fields stand and how they read.
struct ColumnPlaces {
    int captionTop = 0;
    int captionHeight = 240;
    int fieldTop = 0;
    int fieldHeight = 240;
    std::optional<ReportFont> captionFont;
    // A field's format (ReportItem::format); none when unset or empty.
    std::function<QString(const QString &field)> formatOf;
};

// Puts each column's caption into the page header and its field into the
// detail band, as places says; the bands' heights and rules stay the
// caller's.
void addColumns(Report &r, std::span<const ReportColumn> columns, const ColumnPlaces &places = {});

// The texts of a page footer "报表日期：<date>  第 n 页  共 m 页", top twips
// down: the eight items (报表日期：, %D, 第, %p, 页, 共, %P, 页) at the lefts
// and widths given.
void datePageCountTexts(ReportBand &band, const int (&left)[8], const int (&width)[8], int top);

// The page footer of the landscape lists: a triple rule from ruleLeft,
// ruleWidth wide, then the print date (%d) and "n/m" (%p, "/", %P) at the
// lefts and widths given, the page number aligned right and the slash as
// slashAlign says.
struct SlashFooter {
    int ruleLeft;
    int ruleWidth;
    int left[4];
    int width[4];
    Qt::Alignment slashAlign;
};
void slashPageFooter(ReportBand &band, const SlashFooter &f);

} // namespace korvel
