#pragma once
#include "utilities/dbkeeper/ui/taskform.h"

namespace korvel::dbkeeper {

// "创建数据库": makes the library database — on PostgreSQL a new database of
// the typed name (Text1_5), on SQLite a new file — with its tables and
// delivered rows. An existing one is refused.
class Createfrm : public TaskForm {
    Q_OBJECT
public:
    explicit Createfrm(QWidget *parent = nullptr);

protected:
    std::function<TaskResult()> task() override;
    QString successMessage() const override;
    bool choosesNewFile() const override { return true; }
};

} // namespace korvel::dbkeeper
