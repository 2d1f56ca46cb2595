#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace korvel {

// The cataloguing agency written into 801 $a of every card record: per-user
// setting "vuzoravo" / "Setting" / "KorvelBmAgency", shipped as "青萝软件".
// An empty value leaves 801 out.
QString catalogingAgency();
// Stores the cataloguing agency; false when the settings store cannot be written.
bool setCatalogingAgency(const QString &agency);

namespace madeMarcBM {

// Builds the card record of one title joined with one of its copies: a
// CNMARC record in ISO 2709 form (GBK bytes; UTF-8, declared by a 100, when
// GBK lacks a letter of it: marc::prepareToWrite), read from the row's columns by
// their aliases (ISBN, 单价, 语种, 书名, 著者, 版本, 卷次, 出版地, 出版者,
// 出版日期, 页数, 尺寸, 附件, 丛书名, 丛书著者, 附注, 主题词, 分类号, 种次号).
// A missing column or a Null is an empty value; an empty record gives a
// record of 001 and 801 only. 001 is "QV" + serverTime as yyyyMMddhhmmss;
// 801 $a is `agency` when not empty. Returns an empty array when the record
// cannot be written (a field over 9999 bytes, a record over 99999 bytes, or
// a value holding an ISO 2709 separator).
QByteArray MarcFromHoldingsRow(const QSqlRecord &row, const QDateTime &serverTime,
                               const QString &agency);

// The same with the agency from the setting (catalogingAgency()).
QByteArray MarcFromHoldingsRow(const QSqlRecord &row, const QDateTime &serverTime);

// The same on the row a query is positioned on; a query that is not on a
// row gives the record of an empty row. The query is not moved.
QByteArray MarcFromHoldingsRow(const QSqlQuery &query, const QDateTime &serverTime);

} // namespace madeMarcBM
} // namespace korvel
