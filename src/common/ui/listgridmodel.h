#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace korvel {

// The model of a list grid bound to a whole result: the header texts and
// a function that gives the text of a cell. With no row it shows one
// empty row, so a blank first cell means an empty list. Every cell is
// centred.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Cell = std::function<QString(int row, int column)>;

    explicit ListGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows `rows` rows under headers; cell gives each text.
    void reset(const QStringList &headers, int rows, Cell cell);
    // The data rows (0 for the one empty row).
    int dataRows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    int m_rows = 0;
    Cell m_cell;
};

} // namespace korvel
