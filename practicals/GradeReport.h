#pragma once
// What a grading gives back: a Spanish report per program, the class summary, JUnit XML for a
// CI and CSV for the school's spreadsheet.

#include "practicals/Grading.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vireo::practicals {

// Each check with its mark, the step and its line, expected and got, the board time, the
// points and the teacher's message when it failed; then the points.
QString programReport(const Scenario& scenario, const ProgramGrade& grade);
// One line per program with its points, then the checks most often failed.
QString classSummary(const Scenario& scenario, const std::vector<ProgramGrade>& grades);
// One <testsuite> per program (named by its file), one <testcase> per check.
QByteArray junitXml(const Scenario& scenario, const std::vector<ProgramGrade>& grades);
// One row per program: its file, its points, the total, then each check's result.
QByteArray csv(const Scenario& scenario, const std::vector<ProgramGrade>& grades);

} // namespace vireo::practicals
