#pragma once
#include <QWidget>

class QTableWidget;

namespace korvel {

// The classification viewer "《中国图书馆分类法》（第四版）": the main classes
// of the class-table file on the left; a click on one lists its second-level
// classes on the right. The file is read anew on every load and click, so
// edits show at the next click. Shown without owner and not modally; Esc
// closes it.
class fenleihelp : public QWidget {
    Q_OBJECT
public:
    // Loads the main classes of the class table at path (the installed
    // "fenlei.Qvs" when empty) and the second level of the first one. A
    // missing file is reported by message and leaves both grids empty.
    explicit fenleihelp(QWidget *parent = nullptr, const QString &path = QString());

    QString path() const { return m_path; }
    QTableWidget *mainGrid() const { return m_grid1; }
    QTableWidget *secondGrid() const { return m_grid2; }

    // Chooses a main-class row as a click does: selects it and lists its
    // second-level classes.
    void chooseMainClass(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearGrid(QTableWidget *grid, int width);
    void addLine(QTableWidget *grid, const QString &line);
    bool fileThere();

    QString m_path;
    QTableWidget *m_grid1 = nullptr;
    QTableWidget *m_grid2 = nullptr;
};

} // namespace korvel
