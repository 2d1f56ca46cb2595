#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

namespace korvel {

// The rows of an export, read once from first to last so that a large
// export never holds more than one row.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Makes the rows ready and counts them; false with errorString() when
    // they cannot be had (no connection, a failing statement).
    virtual bool open() = 0;
    // The number of rows open() found.
    virtual qint64 count() const = 0;
    // The next row into *row; false after the last one or on an error
    // (then errorString() is not empty).
    virtual bool next(QVariantList *row) = 0;
    virtual QString errorString() const { return m_error; }

protected:
    QString m_error;
};

// Rows from a function: `rowAt(i, row)` fills row i (0-based) of `total`.
class FunctionRowSource : public RowSource {
public:
    FunctionRowSource(qint64 total, std::function<void(qint64, QVariantList *)> rowAt)
        : m_total(total), m_rowAt(std::move(rowAt)) {}
    bool open() override { m_next = 0; return true; }
    qint64 count() const override { return m_total; }
    bool next(QVariantList *row) override
    {
        if (m_next >= m_total)
            return false;
        row->clear();
        m_rowAt(m_next++, row);
        return true;
    }

private:
    qint64 m_total;
    qint64 m_next = 0;
    std::function<void(qint64, QVariantList *)> m_rowAt;
};

} // namespace korvel
