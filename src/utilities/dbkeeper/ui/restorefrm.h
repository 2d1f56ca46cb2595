#pragma once
#include "utilities/dbkeeper/ui/taskform.h"

namespace korvel::dbkeeper {

// "创建或恢复数据库": makes or replaces the database named in Text1_4 (the
// file on SQLite) from the backup file in Text1_3 — a weekday backup or any
// custom-format archive (PostgreSQL) or database file (SQLite). The
// database is only replaced once the backup was restored completely.
// PostgreSQL: Text1_5 names the role the desks log in with (filled with the
// backup's owner when a backup is chosen; empty means that one too). A role
// the server lacks is created: its password is asked (Rolepassfrm) before
// the restore begins.
class Restorefrm : public TaskForm {
    Q_OBJECT
public:
    explicit Restorefrm(QWidget *parent = nullptr);

protected:
    QSet<int> testExempt() const override { return {2, 3, 5}; }
    QSet<int> actionExempt() const override { return {2, 5}; }
    QSet<int> serverFields() const override { return {5}; }
    bool prepareTask(TaskResult *failure) override;
    bool taskChecks() override;
    // A damaged library file does not stop the restore that replaces it.
    std::function<TaskResult()> loginCheck() const override;
    std::function<TaskResult()> task() override;
    QString successMessage() const override;
    void choose(int position) override;

private:
    RestoreRoles m_roles;
};

} // namespace korvel::dbkeeper
