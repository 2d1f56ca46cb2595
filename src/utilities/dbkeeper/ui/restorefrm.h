#pragma once
#include "utilities/dbkeeper/ui/taskform.h"

namespace korvel::dbkeeper {

// "创建或恢复数据库": makes or replaces the database named in Text1_4 (the
// file on SQLite) from the backup file in Text1_3 — a weekday backup or any
// custom-format archive (PostgreSQL) or database file (SQLite). The
// database is only replaced once the backup was restored completely.
class Restorefrm : public TaskForm {
    Q_OBJECT
public:
    explicit Restorefrm(QWidget *parent = nullptr);

protected:
    QSet<int> testExempt() const override { return {2, 3}; }
    bool taskChecks() override;
    // A damaged library file does not stop the restore that replaces it.
    std::function<TaskResult()> loginCheck() const override;
    std::function<TaskResult()> task() override;
    QString successMessage() const override;
    void choose(int position) override;
};

} // namespace korvel::dbkeeper
