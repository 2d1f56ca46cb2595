#pragma once
#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/ui/taskform.h"

namespace korvel::dbkeeper {

// "数据库备份设置": installs the weekday backup of the database named in
// Text1_3 (the file on SQLite) as a job that the machine runs at each
// start, into a folder chosen with pathFrm. Setting it again replaces it.
class Shezhifrm : public TaskForm {
    Q_OBJECT
public:
    explicit Shezhifrm(QWidget *parent = nullptr);

    // The folder pathFrm hands back; empty when none was chosen.
    QString savePath;

    // Where the job goes (JobPlaces::system() unless set).
    void setJobPlaces(const JobPlaces &places) { m_places = places; }

protected:
    bool taskChecks() override;
    std::function<TaskResult()> task() override;
    QString successMessage() const override;
    bool successAfterRestore() const override { return true; }

private:
    JobPlaces m_places;
};

} // namespace korvel::dbkeeper
