#pragma once
// A scenario graded on a set of programs, each on its own simulated board, on the machine's
// cores: the results come back in the programs' order whatever the order they finish in.

#include "practicals/Scenario.h"
#include "practicals/ScenarioRun.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vireo::practicals {

struct ProgramGrade {
    QString path;
    QString error; // it did not assemble or load: every check failed, zero points
    std::vector<CheckResult> checks;
    int points = 0;
    int total = 0;

    bool passed() const;
};

ProgramGrade gradeProgram(const Scenario& scenario, const QString& path);
// `threads` 0: one per core.
std::vector<ProgramGrade> gradePrograms(const Scenario& scenario, const QStringList& paths,
                                        int threads = 0);

} // namespace vireo::practicals
